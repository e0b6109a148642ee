/*
 * Builds the now-playing display, empty and stopped whenever no disc is loaded or a phone holds
 * the listening.
 */
#include "model/NowPlayingInfo.h"

#include "common/Frames.h"

namespace harkwell {

NowPlayingState nowPlayingOf(const NowPlayingInput &input)
{
    if (!input.discLoaded || input.phoneHolds)
        return {std::nullopt, PlaybackState::stopped};
    NowPlaying info;
    info.album = input.discTitle;
    info.rate = input.playing ? 1.0 : 0.0;
    const auto rate = static_cast<double>(kFramesPerSecond);
    // With a track, times run from its start: frame 441,000 in a track starting at 220,500 shows 5
    // s elapsed; without one, the disc title and whole-disc time are shown.
    if (input.track) {
        info.title = input.track->title;
        info.trackNumber = input.track->number;
        info.durationSeconds = static_cast<double>(input.track->frameCount) / rate;
        info.elapsedSeconds = static_cast<double>(input.frame - input.track->startFrame) / rate;
    } else {
        info.title = input.discTitle;
        info.elapsedSeconds = static_cast<double>(input.frame) / rate;
    }
    return {info, input.playing ? PlaybackState::playing : PlaybackState::paused};
}

} // namespace harkwell
