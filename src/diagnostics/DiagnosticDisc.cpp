/*
 * Small helpers for the disc diagnostics: finding the disc, choosing a track, bounding and polling
 * the cache wait, reading a sample peak and timing the report lines.
 */
#include "diagnostics/DiagnosticDisc.h"

#include "common/Frames.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace harkwell {

std::optional<DiscVolume> firstDisc(const MountedDiscs &mounted)
{
    const std::vector<std::filesystem::path> locations = mounted();
    if (locations.empty())
        return std::nullopt;
    return DiscVolume::open(locations.front());
}

std::size_t startTrack(const DiscVolume &volume, std::size_t preferred)
{
    // A 12-track disc with preferred 20 gives index 11.
    return std::min(volume.tracks.size() - 1, preferred);
}

std::int64_t reachableSeconds(const DiscAudio &audio, std::int64_t frame, std::int64_t wanted)
{
    // The clamp keeps the chunk inside the disc. With 3,600 chunks and a frame in chunk 3,590, at
    // most 10 seconds remain, so wanted 30 gives 10.
    const std::int64_t chunk = std::clamp<std::int64_t>(chunkOfFrame(frame), 0, audio.chunkCount() - 1);
    return std::min(wanted, audio.chunkCount() - chunk);
}

std::int64_t waitForCache(const DiscAudio &audio, std::int64_t frame, std::int64_t wanted,
                          std::chrono::milliseconds limit, std::chrono::milliseconds poll)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // The count is read before the limit is checked, so the last reading is returned and the
        // limit can be passed by up to one poll.
        const std::int64_t ahead = audio.secondsAhead(frame);
        if (ahead >= wanted || std::chrono::steady_clock::now() - start >= limit)
            return ahead;
        std::this_thread::sleep_for(poll);
    }
}

int peak(const DiscAudio &audio, std::int64_t frame, std::int64_t count)
{
    const std::int64_t first = std::max<std::int64_t>(frame, 0);
    const std::int64_t end = std::min(frame + count, audio.totalFrames());
    const std::int16_t *samples = audio.samples();
    int largest = 0;
    // Samples sit two per frame, so frame f occupies indices 2f and 2f+1. A start before 0 or an
    // end past the disc is cut off first.
    for (std::int64_t i = 2 * first; i < 2 * end; ++i)
        largest = std::max(largest, std::min(32'767, std::abs(static_cast<int>(samples[i]))));
    return largest;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace harkwell
