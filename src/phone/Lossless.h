#pragma once

// The audio a phone plays: the disc cut into numbered pieces of 30 seconds, each encoded as
// Apple Lossless in a CAF file, in memory. A piece is served only once every second of it is
// cached.

#include <cstdint>
#include <optional>
#include <string>

namespace harkwell {

class DiscAudio;

namespace Lossless {

inline constexpr std::int64_t kPieceFrames = 1'323'000; // 30 s

// The frames of piece n of a disc of `totalFrames`: its first frame and its length (the last
// piece is shorter); nothing for a negative n or a piece that starts at or past the end.
struct PieceSpan {
    std::int64_t start = 0;
    std::int64_t count = 0;
    bool operator==(const PieceSpan &) const = default;
};
std::optional<PieceSpan> pieceSpan(std::int64_t n, std::int64_t totalFrames);

// The CAF file of piece n; nothing when it lies outside the disc, when a second of it is not
// cached yet, or when encoding fails (logged). Safe while the reader fills the cache: only
// marked seconds are read.
std::optional<std::string> piece(std::int64_t n, const DiscAudio &audio);

} // namespace Lossless

} // namespace harkwell
