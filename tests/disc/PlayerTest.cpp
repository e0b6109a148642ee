/*
 * Unit tests of the Player driven through a FakeAudioOutput: each test builds a Fixture, usually
 * loads a cached ramp disc, then checks how play, pause, flush, unload and output interruptions
 * change the PlayerState and the fake's counts of starts and pauses. Pulling frames from the fake
 * runs the player's render, so the playhead moves by exactly the frames pulled. The fixture's
 * `lost` counter counts calls of the output-lost handler.
 */
#include "disc/Player.h"

#include "CachedDisc.h"
#include "disc/Render.h"
#include "platform/audio/FakeAudioOutput.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

using audio::FakeAudioOutput;
using test::cachedDisc;
using test::rampSample;

// Disc length of three whole chunks, shared by every test here.
constexpr std::int64_t kTotal = 3 * kChunkFrames;

// A player on a fake output; `output` stays valid while the player lives.
struct Fixture {
    Fixture()
    {
        // The raw pointer is taken before ownership moves into the Player, so tests can drive the
        // very output the player now owns.
        auto owned = std::make_unique<FakeAudioOutput>();
        output = owned.get();
        player = std::make_unique<Player>(std::move(owned));
        player->setOutputLostHandler([this] { ++lost; });
    }
    FakeAudioOutput *output = nullptr;
    std::unique_ptr<Player> player;
    int lost = 0;
};

TEST(Player, PlayWithoutADiscFailsAndChangesNothing)
{
    Fixture f;
    // `ended` is set first to show that a play refused for want of a disc leaves it as it was,
    // unlike the refused start with a disc below.
    f.player->state().ended = true;
    EXPECT_FALSE(f.player->play());
    EXPECT_EQ(f.output->starts, 0);
    EXPECT_FALSE(f.player->state().playing);
    EXPECT_TRUE(f.player->state().ended);
}

TEST(Player, LoadSetsThePlayheadAndPlayRendersFromIt)
{
    Fixture f;
    f.player->state().ended = true;
    // Loading moves the playhead to the given frame and clears `ended`, but starts no output.
    f.player->load(cachedDisc(kTotal, rampSample), 5'000);
    EXPECT_EQ(f.player->state().frame, 5'000);
    EXPECT_FALSE(f.player->state().ended);
    EXPECT_FALSE(f.output->isRunning());

    ASSERT_TRUE(f.player->play());
    // A second play is harmless: `starts` stays at one.
    ASSERT_TRUE(f.player->play()); // the second call finds the output running
    EXPECT_EQ(f.output->starts, 1);
    // Pulling 512 frames renders from the playhead: left[0] is the ramp sample of frame 5'000 and
    // the playhead moves to 5'000 + 512 = 5'512.
    f.output->pull(512);
    EXPECT_EQ(f.output->left[0], sampleToFloat(rampSample(5'000).first));
    EXPECT_EQ(f.player->state().frame, 5'512);
}

TEST(Player, PlayFailsWhenTheOutputCannotStartButClearsEnded)
{
    Fixture f;
    f.player->load(cachedDisc(kTotal, rampSample), 0);
    // `ended` is set after the load, so play has to clear it even though the output refuses to
    // start.
    f.player->state().ended = true;
    f.output->refuseStart = true;
    EXPECT_FALSE(f.player->play());
    EXPECT_FALSE(f.player->state().playing);
    EXPECT_FALSE(f.player->state().ended);
}

TEST(Player, PauseStopsAtOnceAndDropsBufferedAudio)
{
    Fixture f;
    f.player->load(cachedDisc(kTotal, rampSample), 0);
    ASSERT_TRUE(f.player->play());
    f.player->pause();
    EXPECT_FALSE(f.player->state().playing);
    EXPECT_EQ(f.output->pauses, 1);
    EXPECT_FALSE(f.output->isRunning());

    // A flush after a seek restarts a running output so the seek is heard at once.
    ASSERT_TRUE(f.player->play());
    // A seek stores the frame straight into the state; flush then pauses the output (the second
    // pause) and starts it again because it was running, so the next pull begins at 40'000.
    f.player->state().frame = 40'000;
    f.player->flush();
    EXPECT_EQ(f.output->pauses, 2);
    EXPECT_TRUE(f.output->isRunning());
    f.output->pull(16);
    EXPECT_EQ(f.output->left[0], sampleToFloat(rampSample(40'000).first));
}

TEST(Player, UnloadLetsGoOfTheCacheAndKeepsThePlayhead)
{
    Fixture f;
    auto audio = cachedDisc(kTotal, rampSample);
    // The weak pointer tells whether the player held the last reference to the cache; after unload
    // it must have expired.
    std::weak_ptr<DiscAudio> watched = audio;
    f.player->load(std::move(audio), 7'000);
    ASSERT_TRUE(f.player->play());
    // 100 frames from 7'000 leave the playhead at 7'100, which unload keeps.
    f.output->pull(100);
    f.player->unload();
    EXPECT_TRUE(watched.expired());
    EXPECT_FALSE(f.output->hasRender());
    EXPECT_FALSE(f.player->state().playing);
    EXPECT_EQ(f.player->state().frame, 7'100);
    EXPECT_FALSE(f.player->play());
}

TEST(Player, AnInterruptedOutputIsRestartedOnlyWhilePlaying)
{
    // Each case gives whether the player is playing when the output is interrupted, whether the
    // fake refuses the restart, and the expected starts, playing flag and lost reports afterwards.
    const struct {
        const char *name;
        bool playing;
        bool refuse;
        int starts;
        bool playingAfter;
        int lost;
    } cases[] = {
        {"playing, restart works", true, false, 2, true, 0},
        {"playing, restart fails", true, true, 1, false, 1},
        {"paused", false, false, 1, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.player->load(cachedDisc(kTotal, rampSample), 0);
        ASSERT_TRUE(f.player->play());
        if (!c.playing)
            f.player->state().playing = false; // the model's pause clears the flag
        f.output->refuseStart = c.refuse;
        // Interrupting while playing restarts the output (a second start); a refused restart
        // clears `playing` and reports the loss once; while paused nothing is restarted or
        // reported.
        f.output->interrupt();
        EXPECT_EQ(f.output->starts, c.starts);
        EXPECT_EQ(f.player->state().playing, c.playingAfter);
        EXPECT_EQ(f.lost, c.lost);
    }
}

} // namespace
} // namespace harkwell
