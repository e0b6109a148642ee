#pragma once

// The units of audio position. A frame is one stereo pair of 16-bit samples; positions are
// frame indices from the start of the disc, the tracks laid end to end.

#include <cstddef>
#include <cstdint>
#include <span>

namespace harkwell {

inline constexpr std::int64_t kFramesPerSecond = 44'100;
inline constexpr std::int64_t kBytesPerFrame = 4;
inline constexpr std::int64_t kChannels = 2;

// The cache's unit: one second of audio, with one fill mark each.
inline constexpr std::int64_t kChunkFrames = kFramesPerSecond;
inline constexpr std::int64_t kChunkBytes = kChunkFrames * kBytesPerFrame; // 176,400

// A CD sector.
inline constexpr std::int64_t kFramesPerSector = 588;
inline constexpr std::int64_t kBytesPerSector = kFramesPerSector * kBytesPerFrame; // 2,352

constexpr std::int64_t seconds(double s) { return static_cast<std::int64_t>(s * kFramesPerSecond); }
// A byte offset or length in the disc stream, in frames.
constexpr std::int64_t framesOfBytes(std::int64_t bytes) { return bytes / kBytesPerFrame; }
constexpr std::int64_t chunkOfFrame(std::int64_t frame) { return frame / kChunkFrames; }

// Chunks needed to hold a disc stream of the given byte length (the last may be shorter).
constexpr std::int64_t chunkCount(std::int64_t bytes) { return (bytes + kChunkBytes - 1) / kChunkBytes; }

// The track under `frame`, given each track's first frame in ascending order: the last track
// that starts at or before it; 0 before the first track and without tracks.
inline std::size_t trackIndexAt(std::span<const std::int64_t> trackStartFrames, std::int64_t frame)
{
    for (std::size_t i = trackStartFrames.size(); i-- > 0;) {
        if (trackStartFrames[i] <= frame)
            return i;
    }
    return 0;
}

static_assert(kChunkBytes == 176'400);
static_assert(kBytesPerSector == 2'352);

} // namespace harkwell
