/*
 * Tests the transport rules as plain functions: the tracks-left and disc-position texts, and
 * whether the disc line fits in full. It also covers the frame span of a track from its byte
 * offsets, and the scrubber's played and buffered fractions and seek target. Edge cases include no
 * track, zero width and NaN.
 */
#include "ui/TransportRules.h"

#include "disc/Disc.h"

#include <gtest/gtest.h>

#include <limits>

namespace harkwell {
namespace {

TEST(TransportRules, TracksLeftAndTheDiscLine)
{
    // With 5 tracks, the count left is 5 − index − 1, and index 4 is the last track.
    EXPECT_EQ(tracksLeftText(5, 4), "Last track");
    EXPECT_EQ(tracksLeftText(5, 3), "1 track to go");
    EXPECT_EQ(tracksLeftText(5, 2), "2 tracks to go");
    EXPECT_EQ(tracksLeftText(5, 0), "4 tracks to go");

    // 2,646,000 frames is one minute at 44,100 frames a second, so these are 12:04 and 71:30.
    EXPECT_EQ(discPositionText(12 * 2'646'000 + 4 * 44'100, 71 * 2'646'000 + 30 * 44'100), "12:04 of 71:30");
    EXPECT_EQ(discPositionText(0, 0), "0:00 of 0:00");

    EXPECT_TRUE(discLineFitsInFull(200, 100, 88));
    EXPECT_FALSE(discLineFitsInFull(200, 100, 88.5));
}

TEST(TransportRules, TrackSpanInFrames)
{
    TrackInfo track;
    track.byteStart = 400;
    track.byteCount = 1'000;
    // Bytes map to frames at four bytes each: 400 → frame 100 and 1,000 bytes → 250 frames. A null
    // track gives an empty span.
    EXPECT_EQ(trackSpan(&track), (TrackSpan{100, 250}));
    EXPECT_EQ(trackSpan(nullptr), (TrackSpan{0, 0}));
}

TEST(TransportRules, ScrubberFractions)
{
    // 441,000 frames is ten seconds at 44,100 a second. Frame 661,500 is 220,500 in, so half way,
    // and two seconds ahead adds 88,200 frames, or 0.2.
    const TrackSpan track{441'000, 441'000}; // ten seconds from 0:10
    struct Case {
        const char *name;
        TrackSpan track;
        std::int64_t frame, ahead;
        std::optional<double> dragging;
        ScrubberFractions fractions;
    } cases[] = {
        {"half way, two seconds cached", track, 661'500, 2, std::nullopt, {0.5, 0.7}},
        {"nothing cached ends at the knob", track, 661'500, 0, std::nullopt, {0.5, 0.5}},
        {"the cached part never passes the end", track, 661'500, 30, std::nullopt, {0.5, 1}},
        {"before the track", track, 0, 0, std::nullopt, {0, 0}},
        {"a drag shows where the pointer is", track, 661'500, 1, 0.25, {0.25, 0.35}},
        {"no track: one frame long", {}, 0, 0, std::nullopt, {0, 0}},
        {"a track shorter than a frame", {10, 0}, 11, 0, std::nullopt, {1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ScrubberFractions got = scrubberFractions(c.track, c.frame, c.ahead, c.dragging);
        EXPECT_NEAR(got.played, c.fractions.played, 1e-12);
        EXPECT_NEAR(got.buffered, c.fractions.buffered, 1e-12);
    }
}

TEST(TransportRules, ReleaseSeeksWithinTheTrack)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The pixel position is divided by the width and clamped to 0..1. A zero width or a NaN on
    // either side gives 0.
    EXPECT_EQ(scrubberFraction(50, 200), 0.25);
    EXPECT_EQ(scrubberFraction(-5, 200), 0);
    EXPECT_EQ(scrubberFraction(250, 200), 1);
    EXPECT_EQ(scrubberFraction(50, 0), 0); // a bar of no width
    EXPECT_EQ(scrubberFraction(nan, 200), 0);
    EXPECT_EQ(scrubberFraction(50, nan), 0);

    const TrackSpan track{441'000, 441'000};
    // The target is the start plus the fraction of (length − 1), rounded down. 0.5 × 440,999 =
    // 220,499.5 gives 661,499, and a NaN fraction gives the start.
    EXPECT_EQ(scrubberTarget(track, 1), 881'999); // the track's last frame, not the next track
    EXPECT_EQ(scrubberTarget(track, 0), 441'000);
    EXPECT_EQ(scrubberTarget(track, 0.5), 661'499);
    EXPECT_EQ(scrubberTarget(track, nan), 441'000);
}

} // namespace
} // namespace harkwell
