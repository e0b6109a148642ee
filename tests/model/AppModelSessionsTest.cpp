/*
 * Drives the model through play, pause, hand-over, unload and finish, then reads back the disc
 * record the library holds to check how listening sessions open and close and how heard time is
 * credited. The fixture plays a given number of frames by moving the fake player and clock on in
 * 0.1 s ticks, and reads credited seconds from the library. Time is credited in whole seconds of
 * 44,100 frames. The remainder waits in heardFrames and is not carried over to the next disc.
 */
#include "ModelFakes.h"

#include "library/DayFormat.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

using namespace std::chrono_literals;
using test::ModelRig;
using test::testDisc;

class Sessions : public ::testing::Test {
protected:
    void SetUp() override { rig.insert(testDisc(3, 600, "Lectures", kDisc)); }
    // Plays `frames` in ticks of 0.1 s.
    void play(std::int64_t frames)
    {
        // Each step is 4,410 frames and 100 ms, and the last step is shorter when frames is not a
        // multiple of 4,410; for example, 22,050 frames take five ticks.
        for (std::int64_t left = frames; left > 0; left -= 4'410) {
            rig.player->playhead += std::min<std::int64_t>(4'410, left);
            rig.clock += 100ms;
            rig.model->tick();
        }
    }
    std::int64_t listenedSeconds(const std::string &disc) const { return rig.library->secondsForDisc(disc); }

    // The id the library keys this disc's record by, used with discs().at and secondsForDisc.
    static constexpr const char *kDisc = "aaaaaaaaaaaaaaaaaaaa";
    ModelRig rig;
};

TEST_F(Sessions, OneSessionThroughPausesFollowingTheLastSave)
{
    rig.model->send(Handover::MacPlay{});
    play(44'100);
    rig.model->send(Handover::MacPause{});
    // Pausing and playing again continues the same session, whose end frame and time follow the
    // last save, here the second pause.
    rig.model->send(Handover::MacPlay{});
    play(44'100);
    rig.model->send(Handover::MacPause{});
    const DiscRecord &record = *rig.model->record();
    ASSERT_EQ(record.sessions.size(), 1u);
    EXPECT_EQ(record.sessions[0].endFrame, 88'200);
    EXPECT_EQ(record.sessions[0].end, rig.clock);
    EXPECT_EQ(record.sessions[0].outcome, Outcome::listening);
    EXPECT_EQ(record.position, 88'200);
    // 88,200 frames are exactly two seconds.
    EXPECT_EQ(listenedSeconds(kDisc), 2);
}

TEST_F(Sessions, NeverAudibleMeansNoSession)
{
    // Without any play the disc was never audible, so ejecting it records no session at all.
    rig.model->unload(Outcome::ejected);
    EXPECT_TRUE(rig.library->discs().at(kDisc).sessions.empty());
}

TEST_F(Sessions, QuittingWhilePlayingClosesAsStopped)
{
    rig.model->send(Handover::MacPlay{});
    play(22'050);
    rig.model->unload(Outcome::stopped);
    const DiscRecord &record = rig.library->discs().at(kDisc);
    EXPECT_EQ(record.sessions.at(0).outcome, Outcome::stopped);
    EXPECT_EQ(record.sessions.at(0).endFrame, 22'050);
    EXPECT_EQ(record.position, 22'050);
    EXPECT_EQ(record.lastHeard, rig.clock);
}

TEST_F(Sessions, ASessionTakesThePhonesName)
{
    rig.model->send(Handover::MacPlay{});
    // The session is recorded under the name of the phone that took the listening, not the Mac's.
    rig.model->send(Handover::Take{"p", "Anna's iPhone"});
    rig.model->send(Handover::Release{"p"}, 1'000);
    const DiscRecord &record = *rig.model->record();
    ASSERT_EQ(record.sessions.size(), 1u);
    EXPECT_EQ(record.sessions[0].device, "Anna's iPhone");
}

TEST_F(Sessions, WholeSecondsAreCreditedAndTheRestWaits)
{
    rig.model->send(Handover::MacPlay{});
    play(110'250);
    rig.model->persist();
    // 110,250 frames are 2.5 s: two whole seconds are credited and the remaining 22,050 frames
    // wait uncredited.
    EXPECT_EQ(listenedSeconds(kDisc), 2);
    EXPECT_EQ(rig.model->heardFrames(), 22'050);
}

TEST_F(Sessions, HeardTimeOfOneDiscIsNotCreditedToTheNext)
{
    rig.model->send(Handover::MacPlay{});
    play(66'150); // 1.5 s
    rig.model->unload(Outcome::ejected);
    // 1.5 s credits one second. The half second left over is not carried to the next disc, whose
    // own half second credits nothing.
    EXPECT_EQ(listenedSeconds(kDisc), 1);

    rig.insert(testDisc(2, 600, "Other", "bbbbbbbbbbbbbbbbbbbb"));
    rig.model->send(Handover::MacPlay{});
    play(22'050); // 0.5 s
    rig.model->persist();
    EXPECT_EQ(listenedSeconds("bbbbbbbbbbbbbbbbbbbb"), 0);
    EXPECT_EQ(listenedSeconds(kDisc), 1);
}

TEST_F(Sessions, FinishingClosesAsFinished)
{
    rig.model->send(Handover::MacPlay{});
    play(44'100);
    rig.model->finish(); // the end event's save is the session's last
    const DiscRecord &record = *rig.model->record();
    EXPECT_EQ(record.sessions.at(0).outcome, Outcome::finished);
    EXPECT_EQ(record.sessions.at(0).endFrame, 44'100);
    EXPECT_EQ(record.sessions.at(0).end, rig.clock);
    // Finishing rewinds the saved position to 0 and counts one completion, and the shown frame
    // goes back to 0.
    EXPECT_EQ(record.position, 0);
    EXPECT_EQ(record.completions, 1);
    EXPECT_TRUE(rig.model->ended());
    EXPECT_EQ(rig.model->frame(), 0);

    // The next play opens a new session.
    rig.model->send(Handover::MacPlay{});
    EXPECT_EQ(rig.model->record()->sessions.size(), 2u);
    EXPECT_FALSE(rig.model->ended());
}

} // namespace
} // namespace harkwell
