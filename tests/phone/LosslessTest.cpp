/*
 * Checks how a disc is cut into pieces of kPieceFrames frames for the lossless phone stream. It
 * also checks that a piece is built only once every cached chunk it covers is there.
 */
#include "phone/Lossless.h"

#include "Tools.h"
#include "disc/CachedDisc.h"

#include <gtest/gtest.h>

#include <limits>

namespace harkwell {
namespace {

using Lossless::kPieceFrames;
using Lossless::PieceSpan;

TEST(Lossless, PieceSpansCutTheDiscIntoThirtySecondPieces)
{
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // Worked case: with 3,000,000 frames and kPieceFrames at 1,323,000, pieces 0 and 1 are full
    // and piece 2 holds 3,000,000 − 2,646,000 = 354,000 frames. Piece 3 would start past the end,
    // and n = max / kPieceFrames + 1 would start beyond the int64 range, so both give nothing.
    const struct {
        std::int64_t n;
        std::int64_t total;
        std::optional<PieceSpan> expected;
    } cases[] = {
        {0, 3'000'000, PieceSpan{0, kPieceFrames}},
        {1, 3'000'000, PieceSpan{kPieceFrames, kPieceFrames}},
        {2, 3'000'000, PieceSpan{2 * kPieceFrames, 354'000}},
        {3, 3'000'000, std::nullopt},
        {-1, 3'000'000, std::nullopt},
        {max / kPieceFrames + 1, max, std::nullopt},
        {max, 3'000'000, std::nullopt},
        {0, 1, PieceSpan{0, 1}},
        {0, 0, std::nullopt},
        {1, 2 * kPieceFrames, PieceSpan{kPieceFrames, kPieceFrames}},
        {2, 2 * kPieceFrames, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Lossless::pieceSpan(c.n, c.total), c.expected) << c.n << " of " << c.total;
}

TEST(Lossless, APieceWaitsForEverySecondOfIt)
{
    // Chunk 29 is the last second of piece 0; chunk 30 begins piece 1.
    std::vector<std::int64_t> chunks;
    for (std::int64_t c = 0; c < 29; ++c)
        chunks.push_back(c);
    // Only chunks 0 to 28 are cached, so piece 0 still lacks its last second.
    const auto audio = test::cachedDisc(2 * kPieceFrames, &test::toneAndNoise, chunks);
    EXPECT_EQ(Lossless::piece(0, *audio), std::nullopt);
    test::cacheChunk(*audio, 29, &test::toneAndNoise);
    EXPECT_NE(Lossless::piece(0, *audio), std::nullopt);
    // Piece 1 covers chunks 30 onward, none of which are cached.
    EXPECT_EQ(Lossless::piece(1, *audio), std::nullopt);
    EXPECT_EQ(Lossless::piece(-1, *audio), std::nullopt);
}

} // namespace
} // namespace harkwell
