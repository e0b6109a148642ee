/*
 * Tests how the app model handles handover events: the Mac playing, a phone taking the listening
 * and handing it back, pauses, reports, the disc going out, and unloading or seeking while a phone
 * holds the disc. The fixture loads a three-track disc before each test. Each test then sends
 * events through send and checks the fake player, media info, phone streams, keep-awake and
 * record. Several tests read the app's log file to check the single handover line that a change
 * writes, or to check that an event changing nothing writes no line.
 */
#include "ModelFakes.h"

#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>

namespace harkwell {
namespace {

using namespace std::chrono_literals;
using test::ModelRig;
using test::testDisc;

std::string logText()
{
    // A missing log file reads as empty text.
    QFile log(QString(std::getenv("XDG_STATE_HOME")) + "/Harkwell/Harkwell.log");
    return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
}

class EventEntry : public ::testing::Test {
protected:
    void SetUp() override { rig.insert(testDisc(3, 600, "Lectures")); }
    ModelRig rig;
};

TEST_F(EventEntry, PlayStartsTheMacAndOpensASession)
{
    rig.player->playhead = 1'000;
    // A tick takes the player's playhead into the model, so the session opened next saves 1,000 as
    // the position.
    rig.model->tick();
    const int publishes = rig.media->publishes;
    rig.model->send(Handover::MacPlay{});
    EXPECT_TRUE(rig.model->isPlaying());
    EXPECT_TRUE(rig.player->playing);
    EXPECT_TRUE(rig.model->sessionID());
    EXPECT_EQ(rig.model->record()->sessions.size(), 1u);
    EXPECT_EQ(rig.model->record()->position, 1'000);
    EXPECT_EQ(rig.media->publishes, publishes + 1);
    EXPECT_EQ(rig.media->state, PlaybackState::playing);
    // The log line names the event and the state it led to.
    EXPECT_NE(logText().find("handover: macPlay \u2192 mac(playing: true)"), std::string::npos);

    // Again: no effects, no log, no save, no refresh.
    rig.model->send(Handover::MacPlay{});
    EXPECT_EQ(rig.player->plays, 1);
    EXPECT_EQ(rig.media->publishes, publishes + 1);
}

TEST_F(EventEntry, APlayerThatCannotStartLeavesThePause)
{
    rig.player->canStart = false;
    const std::string before = logText();
    rig.model->send(Handover::MacPlay{});
    EXPECT_FALSE(rig.model->isPlaying());
    EXPECT_EQ(rig.model->handover().state, Handover::State(Handover::Mac{false}));
    EXPECT_EQ(logText(), before) << "nothing changed, nothing logged";
    EXPECT_FALSE(rig.model->sessionID());
}

TEST_F(EventEntry, APhoneTakesAndHandsBack)
{
    rig.model->send(Handover::MacPlay{});
    rig.player->playhead = 300'000;
    rig.model->send(Handover::Take{"p", "iPhone"});
    EXPECT_FALSE(rig.player->playing);
    EXPECT_EQ(rig.player->pauses, 1);
    EXPECT_EQ(rig.keepAwake->held, 1);
    EXPECT_EQ(rig.keepAwake->reasons, std::vector<std::string>{"Playing the disc on a phone"});
    ASSERT_TRUE(rig.model->remote());
    EXPECT_EQ(rig.model->remote()->frame, 300'000);
    EXPECT_FALSE(rig.model->remote()->playing);
    EXPECT_EQ(rig.phone->phoneStreams.remoteFrame.load(), 300'000);
    EXPECT_FALSE(rig.model->isPlaying());
    EXPECT_FALSE(rig.media->info) << "the desktop shows nothing while a phone plays";

    // A second phone: the streams of the first are cut.
    rig.phone->phoneStreams.activeFrom = 300'000;
    rig.model->send(Handover::Take{"t", "iPad"});
    EXPECT_EQ(rig.phone->phoneStreams.epoch.load(), 1);
    EXPECT_EQ(rig.phone->phoneStreams.activeFrom.load(), -1);
    EXPECT_EQ(rig.model->remote()->id, "t");

    // It plays and hands back: the Mac plays on from where the phone is now.
    rig.model->send(Handover::Report{"t", true});
    // The phone played from 500,000 and last reported a second ago.
    rig.model->editRemote([&](RemoteListener &r) {
        r.frame = 500'000;
        r.at = rig.clock - 1s;
    });
    rig.model->send(Handover::Release{"t"});
    EXPECT_FALSE(rig.model->remote());
    EXPECT_EQ(rig.keepAwake->held, 0);
    EXPECT_EQ(rig.phone->phoneStreams.epoch.load(), 2);
    // The phone counts as having played on since its report: 500,000 plus one second of 44,100
    // frames gives 544,100.
    EXPECT_EQ(rig.model->frame(), 544'100);
    EXPECT_EQ(rig.player->playhead, 544'100);
    EXPECT_TRUE(rig.model->isPlaying());
    EXPECT_TRUE(rig.player->playing);
}

TEST_F(EventEntry, TheHandoverLineCarriesOnlyTheStartOfAPhonesIdAndName)
{
    // The name holds a newline and is far longer than a log line keeps.
    const std::string name = "Ann\nhandover: forged " + std::string(30'000, 'x');
    const std::string id = std::string(59, 'i') + "\u00e9\u00e9"; // the cut falls inside a letter
    rig.model->send(Handover::Take{id, name});
    EXPECT_EQ(rig.model->remote()->name, name) << "the phone's name itself is kept whole";

    const std::string log = logText();
    const std::size_t at = log.rfind("handover: take(");
    ASSERT_NE(at, std::string::npos);
    const std::string line = log.substr(at, log.find('\n', at) - at);
    const std::string cutId = std::string(59, 'i') + "\u2026";
    // Each field is cut to 60 bytes plus an ellipsis, and the newline is written as \n, so the
    // name cannot start a line of its own. The id's cut would fall inside a two-byte letter, so it
    // stops at 59 bytes.
    const std::string cutName = "Ann\\nhandover: forged " + std::string(39, 'x') + "\u2026";
    EXPECT_EQ(line, "handover: take(id: \"" + cutId + "\", name: \"" + cutName + "\") \u2192 device(id: \"" + cutId +
                        "\", name: \"" + cutName + "\", playing: false)");
}

TEST_F(EventEntry, APauseWithAPositionBringsTheListeningBackThere)
{
    rig.model->send(Handover::Take{"p", "iPhone"}, 100'000);
    // The position is fifty frames past the disc's end and is clamped to the last frame.
    rig.model->send(Handover::MacPause{}, rig.model->volume()->totalFrames() + 50);
    EXPECT_FALSE(rig.model->remote());
    EXPECT_EQ(rig.model->frame(), rig.model->volume()->totalFrames() - 1) << "clamped to the disc";
    EXPECT_FALSE(rig.model->isPlaying());
}

TEST_F(EventEntry, SameReportChangesNothing)
{
    rig.model->send(Handover::Take{"p", "iPhone"});
    const std::string before = logText();
    rig.model->send(Handover::Report{"p", false});
    EXPECT_EQ(logText(), before);
}

TEST_F(EventEntry, DiscOutWhilePlaying)
{
    rig.model->send(Handover::MacPlay{});
    const auto sessions = rig.model->record()->sessions.size();
    rig.model->send(Handover::DiscOut{});
    EXPECT_FALSE(rig.player->playing);
    EXPECT_FALSE(rig.model->isPlaying());
    EXPECT_EQ(rig.model->handover().state, Handover::State(Handover::NoDisc{}));
    // Disc out ends playing without adding a session.
    EXPECT_EQ(rig.model->record()->sessions.size(), sessions);
    EXPECT_NE(logText().find("handover: discOut \u2192 noDisc"), std::string::npos);
}

TEST_F(EventEntry, UnloadWhileAPhoneHoldsItEndsTheKeepAwake)
{
    rig.model->send(Handover::Take{"p", "iPhone"});
    rig.model->unload(Outcome::ejected);
    EXPECT_FALSE(rig.model->remote());
    EXPECT_EQ(rig.keepAwake->held, 0);
}

TEST_F(EventEntry, ASeekWhileAPhoneHoldsItComesBackPaused)
{
    rig.model->send(Handover::Take{"p", "iPhone"}, 100'000);
    // A seek back past the start clamps to frame zero and ends the phone's hold with the Mac
    // paused.
    rig.model->seek(-500, true);
    EXPECT_FALSE(rig.model->remote());
    EXPECT_EQ(rig.model->frame(), 0);
    EXPECT_FALSE(rig.model->isPlaying());
}

} // namespace
} // namespace harkwell
