#pragma once

// What the self-test and the speech timing test share: the disc they run on, the track they
// start at, and the wait for the disc cache.

#include "diagnostics/SpeechRun.h"
#include "disc/Disc.h"
#include "disc/DiscAudio.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harkwell {

using MountedDiscs = std::function<std::vector<std::filesystem::path>()>;
using CacheMaker = std::function<std::shared_ptr<DiscAudio>(const DiscVolume &, std::int64_t startFrame)>;

// What the waiting diagnostics take from their surroundings; tests replace the parts they
// control.
struct DiagnosticParts {
    MountedDiscs mounted = &DiscVolume::mounted;
    CacheMaker makeCache = [](const DiscVolume &volume, std::int64_t startFrame) {
        return DiscAudio::create(volume, startFrame);
    };
    SpeechRunner speech = [](const SpeechRun &run, std::stop_token stop) { runSpeech(run, std::move(stop)); };
    std::chrono::milliseconds poll{200}; // the interval of every wait
};

// The volume of the first mounted disc; nothing when there is none or it holds no track.
std::optional<DiscVolume> firstDisc(const MountedDiscs &mounted);

// The index of the start track: `preferred`, or the last track of a shorter disc.
std::size_t startTrack(const DiscVolume &volume, std::size_t preferred);

// The seconds a wait for `wanted` consecutive cached seconds from `frame` can count at most:
// the one-second chunks from the chunk of `frame` to the end of the disc, when fewer.
std::int64_t reachableSeconds(const DiscAudio &audio, std::int64_t frame, std::int64_t wanted);

// Polls `secondsAhead(frame)` until it reaches `wanted` or `limit` has passed since the call.
// Returns the last count seen.
std::int64_t waitForCache(const DiscAudio &audio, std::int64_t frame, std::int64_t wanted,
                          std::chrono::milliseconds limit, std::chrono::milliseconds poll);

// The largest magnitude of a sample in `count` frames from `frame`, both channels, -32,768
// counted as 32,767; only frames inside the disc are read.
int peak(const DiscAudio &audio, std::int64_t frame, std::int64_t count);

// A printf-style line of at most 255 bytes.
template <class... Values> std::string formatted(const char *pattern, Values... values)
{
    char line[256];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

// Seconds since a start, for the report lines.
double secondsSince(std::chrono::steady_clock::time_point start);

} // namespace harkwell
