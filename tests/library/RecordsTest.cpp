/*
 * Tests for DiscRecord::place, which names the track a frame falls in and the minutes and seconds
 * since that track began, and for the text form and randomness of Uuid. The second test feeds
 * extreme frames and unordered starts to show that place still returns a name and a time.
 */
#include "library/Records.h"

#include "common/TextFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace harkwell {
namespace {

TEST(DiscRecordPlace, NamesTheTrackAndTheTimeInIt)
{
    DiscRecord disc;
    // Starts are in frames. The expected times imply 44,100 frames a second, so the last track
    // starts 100 seconds in, and 75 seconds past it reads 1:15.
    disc.trackStarts = {0, 100, 250, 44'100 * 100};
    // Frame 249 is still in track 2, and its 149 frames are under a second, so it shows 0:00. A
    // frame before the first start, such as -5, counts as track 1 at 0:00.
    const std::pair<std::int64_t, const char *> cases[] = {
        {0, "track 1, 0:00"},   {100, "track 2, 0:00"}, {249, "track 2, 0:00"},
        {250, "track 3, 0:00"}, {-5, "track 1, 0:00"},  {44'100 * 100 + 44'100 * 75, "track 4, 1:15"},
    };
    for (const auto &[frame, text] : cases)
        EXPECT_EQ(disc.place(frame), text) << frame;

    // With no starts the whole disc is track 1 from frame 0. Here 61 seconds of frames give 1:01.
    const DiscRecord empty;
    EXPECT_EQ(empty.place(44'100 * 61), "track 1, 1:01");
}

// Records made in memory may hold anything; the differences must not overflow.
TEST(DiscRecordPlace, FarFramesAndStartsOutOfOrderGiveAPlace)
{
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    constexpr auto least = std::numeric_limits<std::int64_t>::min();
    // Frames before the only start read 0:00. Where frame minus start would pass the int64 range
    // (most minus -5, or 99 minus least), the expected time is clock(most), so the difference is
    // held at the largest value. Unordered starts still give track 1 for a frame before them all.
    const struct {
        std::vector<std::int64_t> starts;
        std::int64_t frame;
        std::string text;
    } cases[] = {
        {{5}, least, "track 1, 0:00"},
        {{-5}, most, "track 1, " + clock(most)},
        {{0, 250, 100}, least, "track 1, 0:00"},
        {{least, 100}, 99, "track 1, " + clock(most)},
    };
    for (const auto &c : cases) {
        DiscRecord disc;
        disc.trackStarts = c.starts;
        EXPECT_EQ(disc.place(c.frame), c.text) << c.frame;
    }
}

TEST(SessionId, TextRoundTripAndRandomness)
{
    const auto a = Uuid::random();
    const auto text = a.text();
    EXPECT_EQ(text.size(), 36u);
    // Text is 36 characters with '4' at index 14, the version digit of a random UUID. No
    // lower-case hex letter may appear, so the hex is upper case.
    EXPECT_EQ(text[14], '4') << text;
    EXPECT_EQ(text.find_first_of("abcdef"), std::string::npos) << text;
    EXPECT_EQ(Uuid::parse(text), a);
    EXPECT_NE(Uuid::random(), a);
    // Each default-made ListenSession draws its own random id.
    EXPECT_NE(ListenSession{}.id, ListenSession{}.id);
}

} // namespace
} // namespace harkwell
