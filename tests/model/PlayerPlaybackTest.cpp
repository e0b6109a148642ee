/*
 * Tests that PlayerPlayback passes the Playback calls through to a Player and its audio output.
 * play fails with nothing loaded. After loading an in-memory disc at a given frame, playing starts
 * the fake output once. Moving clears the player's ended flag, and pausing stops both the player
 * state and the output.
 */
#include "model/PlayerPlayback.h"

#include "disc/DiscAudio.h"
#include "disc/Player.h"
#include "platform/audio/FakeAudioOutput.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

TEST(PlayerPlayback, DrivesThePlayersStateAndOutput)
{
    auto owned = std::make_unique<audio::FakeAudioOutput>();
    audio::FakeAudioOutput *output = owned.get();
    PlayerPlayback playback(std::make_unique<Player>(std::move(owned)));
    EXPECT_FALSE(playback.play()) << "nothing loaded";

    DiscVolume volume;
    volume.id = "0123456789abcdef0123";
    volume.tracks.push_back(TrackInfo{1, "One", {}, 0, 3 * 176'400, 0, true});
    playback.load(DiscAudio::inMemory(volume), 1'000);
    EXPECT_EQ(playback.frame(), 1'000);
    ASSERT_TRUE(playback.play());
    EXPECT_EQ(output->starts, 1);

    // The ended flag is set directly on the player's state, so that the following moveTo can be
    // seen to clear it.
    playback.player().state().ended = true;
    playback.moveTo(50'000);
    EXPECT_EQ(playback.frame(), 50'000);
    EXPECT_FALSE(playback.ended());
    playback.pause();
    EXPECT_FALSE(playback.player().state().playing);
    EXPECT_FALSE(output->isRunning());
}

} // namespace
} // namespace harkwell
