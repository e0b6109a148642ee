/*
 * Checks how the model moves through a disc and answers the desktop's media keys. ModelRig
 * supplies fakes for the player, the media session and the audio reader, and the tests read back
 * what those fakes recorded. The Transport fixture inserts a three-track disc of 60-second tracks;
 * at 44,100 frames a second each track is 2,646,000 frames long. Media-key commands and a lost
 * output do not act at once, so the tests wait on the event loop for their effect. They also show
 * that a phone holding the disc, or an empty drive, refuses those commands, and check where going
 * back by sentence lands.
 */
#include "ModelFakes.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

namespace harkwell {
namespace {

using test::ModelRig;
using test::testDisc;

class Transport : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.insert(testDisc(3, 60, "Lectures")); // tracks start at 0, 2,646,000 and 5,292,000
        total = rig.model->volume()->totalFrames();
    }
    ModelRig rig;
    std::int64_t total = 0;
};

TEST_F(Transport, SeeksStayOnTheDisc)
{
    // Seeking past the end lands on the last frame, total − 1. The model, the fake player's
    // playhead and the audio reader's wanted frame all get that same clamped value, and a negative
    // seek clamps to 0.
    rig.model->seek(total + 10, false);
    EXPECT_EQ(rig.model->frame(), total - 1);
    EXPECT_EQ(rig.player->playhead, total - 1);
    EXPECT_EQ(rig.model->audio()->wantFrame.load(), total - 1);
    rig.model->seek(-10, false);
    EXPECT_EQ(rig.model->frame(), 0);
}

TEST_F(Transport, ASeekClearsTheNoteAndRestartsTheTranscriptionUnlessKept)
{
    rig.model->setResume(ResumeNote{std::nullopt, 5});
    // Any seek clears the resume note, whether the transcription is kept or not. Kept (true)
    // leaves the transcription start at 0.
    rig.model->seek(2'646'000, true);
    EXPECT_FALSE(rig.model->resume());
    EXPECT_EQ(rig.model->followedFrom(), 0);
    // Without keeping, the transcription restarts 1,102,500 frames (25 s) before the target, so
    // 2,646,000 − 1,102,500 = 1,543,500.
    rig.model->seek(2'646'000, false);
    EXPECT_EQ(rig.model->followedFrom(), 2'646'000 - 1'102'500);
    EXPECT_EQ(rig.media->seeks.back(), 0.0) << "the desktop hears of the jump, at the track's start";
}

TEST_F(Transport, TrackStartsAndTracks)
{
    // Within the first 2 s of a track, trackStart goes to the previous track's start: 1.9 s in
    // gives 2,646,000. From 2 s (88,200 frames) on it goes to the current track's start, and near
    // frame 0 it stays at 0.
    rig.model->seek(5'292'000 + 83'790, false); // 1.9 s into the third track
    rig.model->trackStart();
    EXPECT_EQ(rig.model->frame(), 2'646'000);
    rig.model->seek(5'292'000 + 88'200, false);
    rig.model->trackStart();
    EXPECT_EQ(rig.model->frame(), 5'292'000);
    rig.model->seek(100, false);
    rig.model->trackStart();
    EXPECT_EQ(rig.model->frame(), 0);

    // seekTrack takes a track index, so 1 lands on 2,646,000. Both −1 and 3 lie outside the three
    // tracks and leave the frame where it was.
    rig.model->seekTrack(1);
    EXPECT_EQ(rig.model->frame(), 2'646'000);
    rig.model->seekTrack(-1);
    rig.model->seekTrack(3);
    EXPECT_EQ(rig.model->frame(), 2'646'000);
}

TEST_F(Transport, LevelsComeFromTheCache)
{
    // The buffer holds 2 × 44,100 samples, swinging between the two full-scale extremes every 100
    // samples, so cached chunk 0 reads as level 1 on both sides.
    std::vector<std::int16_t> loud(2 * 44'100);
    for (std::size_t i = 0; i < loud.size(); ++i)
        loud[i] = (i / 100) % 2 ? 32'767 : -32'768;
    rig.model->audio()->storeChunk(0, loud.data());
    EXPECT_EQ(rig.model->level(0), (std::pair<double, double>{1, 1}));
    // 44,100 − 4,410 + 1 = 39,691. A 4,410-frame span from there reaches frame 44,100, the start
    // of the uncached second, and the level then reads as zero.
    EXPECT_EQ(rig.model->level(44'100 - 4'410 + 1), (std::pair<double, double>{0, 0})) << "second 1 is not cached";
}

TEST_F(Transport, MediaKeysActInALaterTurn)
{
    // The handler must exist before it is called. The command only queues the work, so isPlaying
    // stays false until a later turn of the event loop.
    rig.model->tick();
    ASSERT_TRUE(rig.media->handlers.command);
    rig.media->handlers.command(MediaCommand::togglePlayPause);
    EXPECT_FALSE(rig.model->isPlaying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model->isPlaying(); }, 10'000));

    // From 20 s, previousTrack lands on 5 s, 15 s back. skipBackward from 5 s then clamps to 0.
    rig.model->seek(20 * 44'100, false);
    rig.media->handlers.command(MediaCommand::previousTrack);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model->frame() == 5 * 44'100; }, 10'000));
    rig.media->handlers.command(MediaCommand::skipBackward);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model->frame() == 0; }, 10'000));
}

TEST_F(Transport, MediaKeysAreRefusedWhileAPhoneHoldsTheDisc)
{
    // While a phone holds the disc, media keys are disallowed, the now-playing info is withdrawn
    // and a play command changes nothing.
    rig.model->send(Handover::Take{"p", "iPhone"});
    EXPECT_FALSE(rig.model->mediaKeysAllowed());
    EXPECT_FALSE(rig.media->info);
    rig.media->handlers.command(MediaCommand::play);
    QTest::qWait(50);
    EXPECT_TRUE(rig.model->remote()) << "the phone keeps the listening";
}

TEST_F(Transport, MediaKeysRecheckForAPhoneBeforeActing)
{
    // The play is queued before the phone takes the disc. When it finally runs it checks again and
    // is refused.
    rig.media->handlers.command(MediaCommand::play);
    rig.model->send(Handover::Take{"p", "iPhone"});
    QTest::qWait(50);
    EXPECT_TRUE(rig.model->remote());
    EXPECT_FALSE(rig.model->isPlaying());
}

TEST_F(Transport, NowPlayingFollowsTheTrack)
{
    // 441,000 frames is 10 s into track 2. Both the pushed info and the handler's elapsedSeconds
    // report that 10 s.
    rig.model->seek(2'646'000 + 441'000, false);
    rig.model->send(Handover::MacPlay{});
    ASSERT_TRUE(rig.media->info);
    EXPECT_EQ(rig.media->info->title, "Track 2");
    EXPECT_EQ(rig.media->info->album, "Lectures");
    EXPECT_DOUBLE_EQ(rig.media->info->elapsedSeconds, 10.0);
    EXPECT_DOUBLE_EQ(rig.media->info->durationSeconds, 60.0);
    EXPECT_DOUBLE_EQ(rig.media->handlers.elapsedSeconds(), 10.0);
}

TEST(MediaKeys, RefusedWithoutADisc)
{
    ModelRig rig;
    // With no disc the command leaves the machine in NoDisc and the player never starts.
    rig.media->handlers.command(MediaCommand::play);
    QTest::qWait(50);
    EXPECT_EQ(rig.model->handover().state, Handover::State(Handover::NoDisc{}));
    EXPECT_EQ(rig.player->plays, 0);
}

TEST(Sentences, FollowThePlayheadAndLeadBackToTheirStarts)
{
    test::ModelRig rig;
    // Two sentences end in a period before Epsilon. "Gamma delta." runs from frame 1,000,000, and
    // Epsilon begins at 2,000,000.
    rig.spokenWords = {Word::make("Alpha", 100'000, 150'000), Word::make("beta.", 150'000, 200'000),
                       Word::make("Gamma", 1'000'000, 1'050'000), Word::make("delta.", 1'050'000, 1'400'000),
                       Word::make("Epsilon.", 2'000'000, 2'050'000)};
    rig.insert(test::testDisc(3, 60, "Lectures"));
    rig.player->playhead = 1'044'100; // 1 s into "Gamma delta."
    // The sentences arrive asynchronously, so tick is repeated until a current sentence shows up.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            rig.model->tick();
            return !rig.model->current().empty();
        },
        10'000));
    EXPECT_EQ(rig.model->current().front().text, "Gamma");
    EXPECT_EQ(rig.model->previous().front().text, "Alpha");
    EXPECT_EQ(rig.model->upcoming().front().text, "Epsilon.");
    EXPECT_EQ(rig.model->speechStatus(), "Listening ahead");

    // Targets sit 8,820 frames (0.2 s) before a sentence start, which gives 100,000 − 8,820 for
    // Alpha.
    rig.model->backSentence(); // within 1.5 s of its start: to the sentence before
    EXPECT_EQ(rig.model->frame(), 100'000 - 8'820);
    EXPECT_FALSE(rig.model->current().empty()) << "the display is kept";

    // 3 s in is past the 1.5 s limit, so back goes to this sentence's own start, 1,000,000 −
    // 8,820.
    rig.player->playhead = 1'000'000 + 132'300; // 3 s in
    rig.model->tick();
    rig.model->backSentence();
    EXPECT_EQ(rig.model->frame(), 1'000'000 - 8'820);

    rig.model->unload(Outcome::stopped);
    EXPECT_TRUE(rig.model->current().empty());
}

TEST(Sentences, WithoutSentencesBackGoesFiveSecondsAndRestartsTheTranscription)
{
    test::ModelRig rig;
    rig.insert(test::testDisc(3, 60, "Lectures"));
    rig.model->seek(2'000'000, true);
    // With no words, back steps 220,500 frames (5 s). Although the seek was kept, it restarts the
    // transcription 25 s before the new frame.
    rig.model->backSentence();
    EXPECT_EQ(rig.model->frame(), 2'000'000 - 220'500);
    EXPECT_EQ(rig.model->followedFrom(), 2'000'000 - 220'500 - 1'102'500);
}

TEST_F(Transport, ALostOutputStopsThePlayingWithANotice)
{
    rig.model->send(Handover::MacPlay{});
    ASSERT_TRUE(rig.model->isPlaying());
    ASSERT_TRUE(rig.player->outputLost);
    // The player reports from its audio thread.
    rig.player->playing = false;
    // outputLost is called on another thread with playing already false. The stop only shows once
    // the model has handled the report in a later turn, so the test waits for it.
    std::thread([&] { rig.player->outputLost(); }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.model->isPlaying(); }, 10'000));
    EXPECT_EQ(rig.model->notice(), std::optional<std::string>("The sound output stopped."));
    EXPECT_TRUE(std::holds_alternative<Handover::Mac>(rig.model->handover().state));
    EXPECT_FALSE(std::get<Handover::Mac>(rig.model->handover().state).playing);
    // Nothing is stuck: playing again works as usual.
    rig.model->send(Handover::MacPlay{});
    EXPECT_TRUE(rig.model->isPlaying());
}

} // namespace
} // namespace harkwell
