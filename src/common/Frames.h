#pragma once

// The units of audio position. A frame is one stereo pair of 16-bit samples; positions are
// frame indices from the start of the disc, the tracks laid end to end.

#include <cstdint>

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
constexpr std::int64_t chunkOfFrame(std::int64_t frame) { return frame / kChunkFrames; }

// Chunks needed to hold a disc stream of the given byte length (the last may be shorter).
constexpr std::int64_t chunkCount(std::int64_t bytes) { return (bytes + kChunkBytes - 1) / kChunkBytes; }

static_assert(kChunkBytes == 176'400);
static_assert(kBytesPerSector == 2'352);

} // namespace harkwell
