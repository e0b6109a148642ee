/*
 * Tests the rules that turn disc records into the strings and rows the lists show: counts, track
 * rows, library status, order, summaries and per-day lines. Times are built in UTC, and ICU's
 * default locale is set to US before each test, so names of days and months and the formats of
 * dates are fixed.
 */
#include "ui/ListRules.h"

#include "disc/Disc.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <ctime>

namespace harkwell {
namespace {

// A minute in the position units these rules take. 44'100 units make a second, as 71 minutes plus
// 5×44'100 showing as 71:05 bears out.
constexpr std::int64_t kMinute = 2'646'000;

// A moment in UTC, the tests' time zone.
TimePoint utc(int year, int month, int day, int hour = 12)
{
    // Zero-initialised so that fields not set here, such as minutes and DST, do not disturb
    // timegm.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    // Noon by default, unless a test passes another hour.
    t.tm_hour = hour;
    return std::chrono::system_clock::from_time_t(timegm(&t));
}

class ListRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        UErrorCode status = U_ZERO_ERROR;
        // The status of this call is not checked.
        icu::Locale::setDefault(icu::Locale::getUS(), status);
    }
};

TEST_F(ListRules, CountsLineNamesTheTracksLengthAndCompletions)
{
    EXPECT_EQ(countsLine(12, 71 * kMinute + 5 * 44'100, 0), "12 tracks \u00b7 71:05");
    EXPECT_EQ(countsLine(12, 71 * kMinute + 5 * 44'100, 1), "12 tracks \u00b7 71:05 \u00b7 heard in full once");
    // The word "tracks" stays plural even for one track.
    EXPECT_EQ(countsLine(1, kMinute, 2), "1 tracks \u00b7 1:00 \u00b7 heard in full 2 times");
}

TEST_F(ListRules, TrackRowsOnTheThirdOfFiveTracks)
{
    DiscVolume volume;
    for (int i = 0; i < 5; ++i)
        volume.tracks.push_back({i + 1, "T" + std::to_string(i + 1), {}, 0, 2'646'000, i * 2'646'000, false});
    // Index 2 is the third track. Rows before it are flagged in the last column. The current row
    // is flagged in the fourth column and shows a mark in place of its number.
    const std::vector<TrackRowText> rows = trackRows(volume, 2);
    const std::vector<TrackRowText> expected = {{"1", "T1", "0:15", false, true},
                                                {"2", "T2", "0:15", false, true},
                                                {"\u25b8", "T3", "0:15", true, false},
                                                {"4", "T4", "0:15", false, false},
                                                {"5", "T5", "0:15", false, false}};
    EXPECT_EQ(rows, expected);
}

TEST_F(ListRules, LibraryStatusByWhatIsLeft)
{
    const std::int64_t total = 60 * kMinute;
    struct Case {
        std::int64_t position, completions;
        const char *status;
    } cases[] = {
        {0, 0, "Not started"},
        {0, 1, "Done"},
        {-10, 0, "Not started"},
        {total - 1'000, 0, "under a minute left"},
        {total - 5'512'500, 0, "2 min left"}, // 125 seconds
        {total + 44'100, 0, "under a minute left"},
        {total - 7 * kMinute - 1, 3, "7 min left"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(libraryStatus(c.position, total, c.completions), c.status) << c.position;
}

TEST_F(ListRules, LibraryNewestFirstByLastHeardElseFirstSeen)
{
    Discs discs;
    discs["a"].id = "a";
    discs["a"].firstSeen = utc(2025, 1, 1);
    discs["a"].lastHeard = utc(2025, 3, 13); // heard yesterday
    discs["b"].id = "b";
    discs["b"].firstSeen = utc(2025, 3, 14); // first seen today, never heard
    discs["c"].id = "c";
    discs["c"].firstSeen = utc(2024, 5, 1);
    discs["d"].id = "d";
    discs["d"].firstSeen = utc(2024, 5, 1); // the same date as c: the library's own order stays
    std::vector<std::string> order;
    // The key is lastHeard when set, else firstSeen, newest first. c and d tie, and they keep the
    // map's key order.
    for (const DiscRecord *record : libraryOrder(discs))
        order.push_back(record->id);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c", "d"}));
    EXPECT_EQ(monthAndDay(utc(2025, 3, 14)), "03/14");
}

TEST_F(ListRules, SummaryOfAnOpenEntry)
{
    DiscRecord record;
    record.trackStarts = {0, 10 * kMinute};
    record.sessions.resize(1);
    record.lookups.push_back({"river", utc(2025, 3, 14), std::nullopt});
    // A record that has never been finished and sits at position 0 shows no "heard" or "stopped"
    // part; the count of words appears only when there are lookups.
    EXPECT_EQ(librarySummary(record), "1 sitting \u00b7 1 words looked up");

    record.completions = 3;
    // The track is found from trackStarts: 14:07 lies past the second start at 10:00, so it reads
    // track 2 at 4:07 into it.
    record.position = 10 * kMinute + 4 * kMinute + 7 * 44'100;
    record.sessions.resize(2);
    record.lookups.clear();
    EXPECT_EQ(librarySummary(record), "Heard in full 3 times \u00b7 stopped at track 2, 4:07 \u00b7 2 sittings");
    record.completions = 1;
    record.position = 0;
    record.sessions.clear();
    // Sittings are counted even when there are none.
    EXPECT_EQ(librarySummary(record), "Heard in full once \u00b7 0 sittings");
}

TEST_F(ListRules, DayLinesNewestFirstWithMinutesAndPhones)
{
    DiscRecord record;
    record.id = "disc";
    const auto session = [](TimePoint start, std::optional<std::string> device) {
        ListenSession s;
        s.start = start;
        s.device = std::move(device);
        return s;
    };
    record.sessions = {session(utc(2025, 3, 14, 9), "iPhone"), session(utc(2025, 3, 14, 10), std::nullopt),
                       session(utc(2025, 3, 14, 11), "iPad"), session(utc(2025, 3, 14, 12), "iPhone"),
                       session(utc(2025, 3, 12, 9), std::nullopt)};
    const Listened listened = {
        {"2025-03-12", {{"disc", 45}, {"other", 900}}},
        {"2025-03-13", {{"other", 600}}},
        {"2025-03-14", {{"disc", 120}}},
        {"2025-03-11", {{"disc", 119}}},
        {"someday", {{"disc", 2'520}}},
    };
    // As the expected list shows, a key that is no date is printed as it stands and comes before
    // the dates. The dates are newest first, and a day with no sessions gets no device part.
    EXPECT_EQ(
        libraryDayLines(record, listened),
        (std::vector<std::string>{"someday \u00b7 42 min", "Fri, Mar 14 \u00b7 2 min \u00b7 partly on iPad, iPhone",
                                  "Wed, Mar 12 \u00b7 1 min", "Tue, Mar 11 \u00b7 1 min"}));
}

} // namespace
} // namespace harkwell
