/*
 * Tests three pure model functions: the level meter over a cached sample buffer, the drive status
 * line, and the now-playing summary for the system media controls. SyntheticCache stands in for
 * the disc cache and is passed straight to levelAt. It has interleaved stereo samples and
 * per-chunk fill flags that the tests edit directly, so they can move the meter window across
 * filled and unfilled regions. The state-line rows are ordered so that each row checks which rule
 * wins when several conditions hold at once.
 */
#include "model/Meter.h"
#include "model/NowPlayingInfo.h"
#include "model/StateLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace harkwell {
namespace {

// A cache in plain memory: stereo samples and one fill mark a second.
struct SyntheticCache {
    // samples_ holds two interleaved int16 values per frame. filled_ starts all true, so every
    // chunk counts as cached. The argument to chunkCount is the byte length, at four bytes per
    // stereo frame.
    explicit SyntheticCache(std::int64_t frames) : samples_(2 * frames), filled_(chunkCount(frames * 4), true) {}
    std::int64_t totalFrames() const { return static_cast<std::int64_t>(samples_.size() / 2); }
    const std::int16_t *samples() const { return samples_.data(); }
    bool isChunkFilled(std::int64_t chunk) const { return filled_[static_cast<std::size_t>(chunk)]; }

    // Writes a single channel, at index 2f + channel (0 left, 1 right), and leaves the other
    // channel untouched.
    void fill(std::int16_t (*wave)(std::int64_t frame), int channel)
    {
        for (std::int64_t f = 0; f < totalFrames(); ++f)
            samples_[static_cast<std::size_t>(2 * f + channel)] = wave(f);
    }

    std::vector<std::int16_t> samples_;
    std::vector<bool> filled_;
};

// Swaps between the two int16 extremes every 50 frames, so any window longer than 100 frames peaks
// at full scale.
std::int16_t square(std::int64_t f) { return (f / 50) % 2 ? 32'767 : -32'768; }
std::int16_t quiet(std::int64_t f) { return (f / 50) % 2 ? 328 : -328; } // -40 dB

TEST(Meter, SilenceAndFullScale)
{
    SyntheticCache cache(3 * 44'100);
    // A buffer of zero samples reads as the bottom of the scale. The full-scale square reads as
    // the top, 1.
    EXPECT_EQ(levelAt(cache, 1'000), (MeterLevels{0, 0}));
    cache.fill(square, 0);
    cache.fill(square, 1);
    EXPECT_EQ(levelAt(cache, 1'000), (MeterLevels{1, 1}));
}

TEST(Meter, ReadsEachChannelInDecibels)
{
    SyntheticCache cache(3 * 44'100);
    cache.fill(quiet, 0);
    const MeterLevels levels = levelAt(cache, 44'100);
    // The expected value places decibels on a 0–1 scale: 20·log10(328/32768) ≈ −40 dB, and (−40 +
    // 42) / 40 ≈ 0.05. The right channel was never filled, so it reads 0.
    EXPECT_NEAR(levels.left, (20 * std::log10(328.0 / 32'768) + 42) / 40, 1e-6);
    EXPECT_EQ(levels.right, 0);
}

TEST(Meter, NeedsTheWholeWindowOnTheDiscAndCached)
{
    SyntheticCache cache(3 * 44'100);
    cache.fill(square, 0);
    // The last start at which a whole window still fits inside the cache. One frame later, or any
    // negative start, gives default (empty) levels.
    const std::int64_t lastWindow = cache.totalFrames() - kMeterWindow;
    EXPECT_GT(levelAt(cache, lastWindow).left, 0);
    EXPECT_EQ(levelAt(cache, lastWindow + 1), (MeterLevels{}));
    EXPECT_EQ(levelAt(cache, -1), (MeterLevels{}));

    // A window reaching one frame into an unfilled second gives nothing.
    cache.filled_[1] = false;
    // This window ends exactly at frame 44'100, so it stays inside chunk 0. Left reads full scale
    // from the square, and right reads silence.
    EXPECT_EQ(levelAt(cache, 44'100 - kMeterWindow), (MeterLevels{1, 0}));
    EXPECT_EQ(levelAt(cache, 44'100 - kMeterWindow + 1), (MeterLevels{}));
}

// name is used only by PrintTo, so gtest reports each row by name rather than as raw bytes.
struct LineCase {
    const char *name;
    DriveStatus status;
    const char *expected;
};
void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }

class StateLines : public ::testing::TestWithParam<LineCase> {};

// The rows below set several conditions at once. Each expected line shows which of those
// conditions takes precedence.
TEST_P(StateLines, FirstRuleThatAppliesWins) { EXPECT_EQ(stateLine(GetParam().status), GetParam().expected); }

// No disc outranks everything; a phone outranks starving. The 59 and 119 rows give "0 min" and "1
// min", so the figure is rounded down to whole minutes. 0.999 shows as 99%, so the percentage is
// also rounded down.
INSTANTIATE_TEST_SUITE_P(
    Table, StateLines,
    ::testing::Values(
        LineCase{"noDiscWhateverElse", {false, "iPhone", true, true, 600, 1}, "No disc in the drive"},
        LineCase{"phoneBeforeStarving",
                 {true, "Anna's iPhone", true, true, 0, 0.5},
                 "Disc in drive \u00B7 playing on Anna's iPhone"},
        LineCase{"starving", {true, std::nullopt, true, true, 0, 0.5}, "Waiting for the drive\u2026"},
        LineCase{"trouble59s",
                 {true, std::nullopt, false, true, 59, 0.5},
                 "Drive not answering \u00B7 playing from the cache, 0 min ahead"},
        LineCase{"trouble119s",
                 {true, std::nullopt, false, true, 119, 0.5},
                 "Drive not answering \u00B7 playing from the cache, 1 min ahead"},
        LineCase{"almostCached", {true, std::nullopt, false, false, 0, 0.999}, "Disc in drive \u00B7 caching, 99%"},
        LineCase{"cached",
                 {true, std::nullopt, false, false, 0, 1.0},
                 "Disc in drive \u00B7 whole disc cached, the drive can rest"}));

TEST(NowPlaying, ShowsTheTrackUnderThePlayhead)
{
    // Elapsed is (3'087'000 − 2'646'000) / 44'100 = 10 s into the track. Duration is 8'820'000 /
    // 44'100 = 200 s. The last field is 1.0 while playing and 0.0 while paused.
    const PlayingTrack third{3, "Third", 2'646'000, 8'820'000};
    const NowPlayingState shown = nowPlayingOf({true, false, "Course", third, 3'087'000, true});
    ASSERT_TRUE(shown.info);
    EXPECT_EQ(*shown.info, (NowPlaying{"Third", "Course", 3, 200.0, 10.0, 1.0}));
    EXPECT_EQ(shown.state, PlaybackState::playing);

    // With no track, the title falls back to the disc title, the track number and duration are 0,
    // and elapsed is measured from the disc start: 441'000 / 44'100 = 10 s.
    const NowPlayingState paused = nowPlayingOf({true, false, "Course", std::nullopt, 441'000, false});
    ASSERT_TRUE(paused.info);
    EXPECT_EQ(*paused.info, (NowPlaying{"Course", "Course", 0, 0.0, 10.0, 0.0}));
    EXPECT_EQ(paused.state, PlaybackState::paused);
}

TEST(NowPlaying, EmptyWithoutADiscOrWhileAPhoneHoldsIt)
{
    // Two inputs: no disc at all, and a disc whose second flag is set. Both must clear the info
    // and report stopped.
    for (const NowPlayingInput &input : {NowPlayingInput{false, false, "", std::nullopt, 0, false},
                                         NowPlayingInput{true, true, "Course", std::nullopt, 441'000, false}}) {
        const NowPlayingState shown = nowPlayingOf(input);
        EXPECT_FALSE(shown.info);
        EXPECT_EQ(shown.state, PlaybackState::stopped);
    }
}

} // namespace
} // namespace harkwell
