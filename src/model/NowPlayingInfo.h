#pragma once

// What the desktop's now-playing display shows for the loaded disc.

#include "platform/desktop/MediaControls.h"

#include <cstdint>
#include <optional>
#include <string>

namespace harkwell {

struct PlayingTrack {
    int number = 0;
    std::string title;
    std::int64_t startFrame = 0;
    std::int64_t frameCount = 0;
};

struct NowPlayingInput {
    bool discLoaded = false;
    bool phoneHolds = false;
    std::string discTitle;
    std::optional<PlayingTrack> track;
    std::int64_t frame = 0;
    bool playing = false;
};

struct NowPlayingState {
    std::optional<NowPlaying> info; // nothing: no disc, or a phone holds the listening
    PlaybackState state = PlaybackState::stopped;
};

NowPlayingState nowPlayingOf(const NowPlayingInput &input);

} // namespace harkwell
