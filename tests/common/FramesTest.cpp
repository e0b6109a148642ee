/*
 * Checks that trackIndexAt gives the last track start not after the frame, with 0 for negative
 * frames and an empty list, and that framesOfBytes counts four bytes per frame.
 */
#include "common/Frames.h"

#include <gtest/gtest.h>

#include <array>

namespace harkwell {
namespace {

TEST(TrackFrames, TheTrackUnderAFrame)
{
    const std::array<std::int64_t, 3> starts{0, 2'646'000, 5'292'000};
    EXPECT_EQ(trackIndexAt(starts, 0), 0u);
    EXPECT_EQ(trackIndexAt(starts, 2'645'999), 0u);
    EXPECT_EQ(trackIndexAt(starts, 2'646'000), 1u);
    EXPECT_EQ(trackIndexAt(starts, 52'920'000), 2u); // past the last start
    EXPECT_EQ(trackIndexAt(starts, -5), 0u);
    EXPECT_EQ(trackIndexAt({}, 100), 0u);
    EXPECT_EQ(framesOfBytes(10'584'000), 2'646'000);
}

} // namespace
} // namespace harkwell
