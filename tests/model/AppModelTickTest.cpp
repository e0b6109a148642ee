/*
 * Checks what one tick of the model does. It follows the fake player's playhead or a phone's
 * reports into the shown frame, credits played steps as heard, and finishes the disc at its end.
 * It also pauses or drops quiet phones and, on some ticks, refreshes cache figures or looks for
 * the disc. Each test starts with a three-track disc inserted, and the fixture keeps the disc's
 * total length.
 */
#include "ModelFakes.h"

#include <QTest>
#include <gtest/gtest.h>

namespace harkwell {
namespace {

using namespace std::chrono_literals;
using test::ModelRig;
using test::testDisc;

class Tick : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.insert(testDisc(3, 600, "Lectures"));
        total = rig.model->volume()->totalFrames();
    }
    // Ticks until the count is one short of a multiple of 50 (no cache figures or saving yet).
    void tickTo(std::int64_t count)
    {
        // A tick without a disc does not count, so this loop only ends while a disc is loaded.
        while (rig.model->ticks() < count)
            rig.model->tick();
    }

    ModelRig rig;
    std::int64_t total = 0;
};

TEST_F(Tick, NothingWithoutADisc)
{
    rig.model->unload(Outcome::stopped);
    rig.model->tick();
    // The tick count stays at zero without a disc.
    EXPECT_EQ(rig.model->ticks(), 0);
}

TEST_F(Tick, CreditsPlayedStepsButNotJumps)
{
    rig.model->send(Handover::MacPlay{});
    const std::int64_t before = rig.model->heardFrames();
    rig.player->playhead += 88'199;
    rig.model->tick();
    // A forward step of 88,199 frames is heard. A step of 88,200 frames, two seconds, is taken as
    // a jump, and so is a step back.
    EXPECT_EQ(rig.model->heardFrames(), before + 88'199);
    EXPECT_EQ(rig.model->frame(), rig.player->playhead);
    rig.player->playhead += 88'200;
    rig.model->tick();
    EXPECT_EQ(rig.model->heardFrames(), before + 88'199);
    rig.player->playhead -= 1'000;
    rig.model->tick();
    EXPECT_EQ(rig.model->heardFrames(), before + 88'199);
}

TEST_F(Tick, PausedTimeIsNotHeard)
{
    rig.player->playhead += 4'410;
    rig.model->tick();
    // The playhead moved while nothing was playing, so nothing is heard.
    EXPECT_EQ(rig.model->heardFrames(), 0);
}

TEST_F(Tick, ThePlayersEndFinishesTheDisc)
{
    rig.model->send(Handover::MacPlay{});
    rig.player->playhead = total;
    rig.player->hasEnded = true;
    rig.model->tick();
    EXPECT_TRUE(rig.model->ended());
    EXPECT_FALSE(rig.model->isPlaying());
    EXPECT_EQ(rig.model->frame(), 0);
    EXPECT_EQ(rig.model->record()->completions, 1);
    EXPECT_EQ(rig.model->record()->position, 0);
    EXPECT_EQ(rig.model->record()->sessions.back().outcome, Outcome::finished);
}

TEST_F(Tick, AnEndedFlagWhilePausedFinishesNothing)
{
    rig.player->hasEnded = true;
    rig.model->tick();
    // The player's end flag finishes the disc only while it is playing.
    EXPECT_FALSE(rig.model->ended());
    EXPECT_EQ(rig.model->record()->completions, 0);
}

TEST_F(Tick, APausedPhoneNearTheEndFinishes)
{
    rig.model->send(Handover::Take{"p", "iPhone"}, total - 17'640); // 0.4 s before the end
    rig.model->tick();
    EXPECT_TRUE(rig.model->ended());
    EXPECT_FALSE(rig.model->remote());
}

TEST_F(Tick, APlayingPhoneIsCreditedAndKeptInStep)
{
    rig.model->send(Handover::Take{"p", "iPhone"}, 441'000);
    rig.model->tick(); // the playhead joins the phone: a jump, not heard
    EXPECT_EQ(rig.model->heardFrames(), 0);
    rig.model->send(Handover::Report{"p", true});
    // The phone's playing report is 1 s old, so the tick moves frame, playhead and the audio's
    // wanted frame 44,100 past it and credits that second as heard.
    rig.model->editRemote([&](RemoteListener &r) {
        r.frame = 441'000;
        r.at = rig.clock - 1s;
        r.lastSeen = rig.clock;
    });
    rig.model->tick();
    EXPECT_EQ(rig.model->frame(), 441'000 + 44'100);
    EXPECT_EQ(rig.model->heardFrames(), 44'100);
    EXPECT_EQ(rig.player->playhead, 441'000 + 44'100);
    EXPECT_EQ(rig.model->audio()->wantFrame.load(), 441'000 + 44'100);
}

TEST_F(Tick, APhoneWhoseClockWentBackStaysOnTheDisc)
{
    rig.model->send(Handover::Take{"p", "iPhone"}, 100);
    rig.model->send(Handover::Report{"p", true});
    rig.model->editRemote([&](RemoteListener &r) {
        r.at = rig.clock + 10s; // reported "in the future"
        r.lastSeen = rig.clock;
    });
    rig.model->tick();
    // A report timed 10 s ahead would put the frame below 0, so it is kept at 0.
    EXPECT_EQ(rig.model->frame(), 0);
    EXPECT_EQ(rig.player->playhead, 0);
    EXPECT_EQ(rig.model->audio()->wantFrame.load(), 0);
}

TEST_F(Tick, QuietAndLostPhones)
{
    rig.model->send(Handover::Take{"p", "iPhone"}, 441'000);
    rig.model->send(Handover::Report{"p", true});
    rig.model->editRemote([&](RemoteListener &r) {
        r.at = rig.clock;
        r.lastSeen = rig.clock - 7s;
    });
    rig.model->tick();
    ASSERT_TRUE(rig.model->remote());
    EXPECT_FALSE(rig.model->remote()->playing) << "a phone silent for 6 s is taken as paused";

    // After 31 s of silence the phone is dropped and the Mac takes over at its last frame,
    // 441,000.
    rig.model->editRemote([&](RemoteListener &r) { r.lastSeen = rig.clock - 31s; });
    rig.model->tick();
    EXPECT_FALSE(rig.model->remote());
    EXPECT_EQ(rig.model->handover().state, Handover::State(Handover::Mac{false}));
    EXPECT_EQ(rig.model->frame(), 441'000);
}

TEST_F(Tick, CacheFiguresEveryFifthTick)
{
    std::vector<std::int16_t> second(2 * 44'100, 0);
    rig.model->audio()->storeChunk(0, second.data());
    // After four ticks no cache figures have been computed yet, and the fifth tick computes them.
    tickTo(4);
    EXPECT_EQ(rig.model->readFraction(), 0);
    rig.model->tick();
    // One chunk of 44,100 frames is stored, so the read fraction is one over the chunk count and
    // one second is buffered ahead.
    EXPECT_DOUBLE_EQ(rig.model->readFraction(), 1.0 / static_cast<double>(rig.model->audio()->chunkCount()));
    EXPECT_EQ(rig.model->secondsAhead(), 1);
}

TEST_F(Tick, AVanishedDiscIsUnloadedAtTheFiftiethTickAfterSaving)
{
    rig.model->send(Handover::MacPlay{});
    rig.discPresent = false;
    // The disc's absence is not acted on before the fiftieth tick.
    tickTo(49);
    EXPECT_TRUE(rig.model->volume());
    // Set just before that tick, this playhead is what the save records.
    rig.player->playhead = 500'000;
    rig.model->tick();
    EXPECT_FALSE(rig.model->volume());
    const DiscRecord &record = rig.library->discs().begin()->second;
    EXPECT_EQ(record.position, 500'000);
    EXPECT_EQ(record.sessions.back().outcome, Outcome::ejected);
}

TEST_F(Tick, ShowsAPlayheadPastTheEndAsTheEnd)
{
    rig.player->playhead = total + 1'000;
    rig.model->tick();
    // A playhead past the end is shown as the total.
    EXPECT_EQ(rig.model->frame(), total);
}

TEST(StartUp, TheTimerTicks)
{
    test::ModelRig rig;
    rig.insert(test::testDisc(3, 600, "Lectures"));
    // start() runs ticks from a timer, and the wait allows up to 20 s for three of them.
    rig.model->start();
    rig.model->send(Handover::MacPlay{});
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.model->ticks() >= 3; }, 20'000));
}

} // namespace
} // namespace harkwell
