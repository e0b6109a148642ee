#pragma once

// The two-channel level meter over the cached samples: the rms of a tenth of a second from the
// frame on, read at every fourth frame, shown from -42 dB to -2 dB of full scale.

#include "common/Frames.h"

#include <cstdint>

namespace harkwell {

inline constexpr std::int64_t kMeterWindow = 4'410; // frames, 0.1 s
inline constexpr std::int64_t kMeterStep = 4;

struct MeterLevels {
    double left = 0;
    double right = 0;
    bool operator==(const MeterLevels &) const = default;
};

// The levels of the window at `frame` of interleaved stereo samples; the caller has checked
// that the whole window lies inside the disc and is cached.
MeterLevels meterOf(const std::int16_t *samples, std::int64_t frame);

// The levels at `frame` of a cache (anything with totalFrames(), samples() and
// isChunkFilled(chunk)); (0, 0) for a window that is not wholly inside the disc or not yet
// cached. Allocates nothing and gives up at the first unfilled chunk.
template <typename Cache> MeterLevels levelAt(const Cache &cache, std::int64_t frame)
{
    if (frame < 0 || frame + kMeterWindow > cache.totalFrames())
        return {};
    const std::int64_t lastChunk = ((frame + kMeterWindow) * kBytesPerFrame - 1) / kChunkBytes;
    for (std::int64_t chunk = frame / kChunkFrames; chunk <= lastChunk; ++chunk) {
        if (!cache.isChunkFilled(chunk))
            return {};
    }
    return meterOf(cache.samples(), frame);
}

} // namespace harkwell
