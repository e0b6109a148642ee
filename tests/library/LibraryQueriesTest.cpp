/*
 * Tests the day-by-day queries of a Library that never touches its file. Each test fills the
 * library with setDiscs, setListened or setLookupLog and then reads it back through days,
 * minutesByDay, completionsByDay, wordsByDay and secondsForDisc.
 */
#include "library/Library.h"

#include "library/LibraryFile.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

// The parsed time is dereferenced at once, so only texts that isoDateFromText accepts may be
// passed.
TimePoint at(const char *text) { return *isoDateFromText(text); }

class LibraryQueries : public ::testing::Test {
protected:
    // Never read from or written to: no file exists at this path.
    Library library{test::tempHome() / "queries-never-written.json"};

    // Every session starts late on 2025-01-01, so only its end and its outcome decide the day it
    // is counted on.
    static ListenSession ended(Outcome outcome, const char *end)
    {
        ListenSession s;
        s.start = at("2025-01-01T23:00:00Z");
        s.end = at(end);
        s.outcome = outcome;
        return s;
    }
};

TEST_F(LibraryQueries, EmptyLibrary)
{
    EXPECT_TRUE(library.days().empty());
    EXPECT_TRUE(library.minutesByDay().empty());
    EXPECT_TRUE(library.completionsByDay().empty());
    EXPECT_TRUE(library.wordsByDay().empty());
    EXPECT_EQ(library.secondsForDisc("a"), 0);
}

TEST_F(LibraryQueries, MinutesToOneDecimalOnlyAboveZero)
{
    // Seconds become minutes rounded to one decimal: 3 s is 0.05, giving 0.1; 9 s is 0.15, giving
    // 0.2; 89 s is about 1.483, giving 1.5.
    const std::pair<std::int64_t, double> cases[] = {{3, 0.1}, {9, 0.2}, {45, 0.8}, {60, 1.0}, {89, 1.5}};
    Listened listened;
    int day = 10;
    for (const auto &[seconds, minutes] : cases)
        listened["2025-01-" + std::to_string(day++)]["a"] = seconds;
    listened["2025-01-20"] = {{"a", 1}, {"b", 1}}; // 2 s: 0.0, left out
    // A key that is not a date still shows in minutesByDay and counts for secondsForDisc, although
    // days() leaves it out.
    listened["not a day"]["a"] = 60;
    library.setListened(listened);

    const auto minutes = library.minutesByDay();
    day = 10;
    for (const auto &[seconds, expected] : cases)
        EXPECT_DOUBLE_EQ(minutes.at("2025-01-" + std::to_string(day++)), expected) << seconds;
    EXPECT_FALSE(minutes.contains("2025-01-20"));
    EXPECT_DOUBLE_EQ(minutes.at("not a day"), 1.0);
    // Disc "a" is summed over every key, including the 1 s on 2025-01-20 and the 60 s under "not a
    // day".
    EXPECT_EQ(library.secondsForDisc("a"), 3 + 9 + 45 + 60 + 89 + 1 + 60);
    EXPECT_EQ(library.secondsForDisc("b"), 1);
}

TEST_F(LibraryQueries, DaysJoinListeningLookupsAndTitles)
{
    DiscRecord known;
    known.id = "a";
    known.title = "Ethics";
    library.setDiscs({{"a", known}});
    library.setListened({{"2025-01-02", {{"a", 30}, {"gone", 90}}}, {"junk", {{"a", 5}}}, {"2025-01-01", {{"a", 10}}}});
    library.setLookupLog({{"w", "a", at("2025-01-03T08:00:00Z")},
                          {"x", "a", at("2025-01-03T09:00:00Z")},
                          {"y", "a", at("2025-01-02T23:59:59Z")}});

    // Days come newest first. They join the listening keys that read as dates with the days of the
    // lookups, so 2025-01-03 appears with lookups only.
    const auto days = library.days();
    ASSERT_EQ(days.size(), 3u) << "the unreadable key is left out";
    EXPECT_EQ(days[0].id, "2025-01-03");
    EXPECT_EQ(days[0].seconds, 0);
    EXPECT_TRUE(days[0].discs.empty());
    EXPECT_EQ(days[0].words, 2);
    EXPECT_EQ(days[0].date, at("2025-01-03T00:00:00Z"));
    EXPECT_EQ(days[1].id, "2025-01-02");
    EXPECT_EQ(days[1].seconds, 120);
    ASSERT_EQ(days[1].discs.size(), 2u);
    // "gone" has no record, so it gets the fallback title. Its 90 s put it ahead of "Ethics" with
    // 30 s.
    EXPECT_EQ(days[1].discs[0].title, "Unknown disc");
    EXPECT_EQ(days[1].discs[0].seconds, 90);
    EXPECT_EQ(days[1].discs[1].title, "Ethics");
    EXPECT_EQ(days[1].words, 1);
    EXPECT_EQ(days[2].id, "2025-01-01");
    EXPECT_EQ(days[2].words, 0);
    // A day that has only lookups gets no minutes entry.
    EXPECT_FALSE(library.minutesByDay().contains("2025-01-03"));
}

TEST_F(LibraryQueries, CompletionsCountFinishedSessionsOnTheDayTheyEnded)
{
    DiscRecord a;
    // Only finished sessions count, on the day they end. The first session of a ends just after
    // midnight, so it counts on 2025-01-02 with b's first session, giving 2.
    a.sessions = {ended(Outcome::finished, "2025-01-02T00:10:00Z"), ended(Outcome::stopped, "2025-01-02T01:00:00Z"),
                  ended(Outcome::ejected, "2025-01-02T01:00:00Z"), ended(Outcome::listening, "2025-01-02T01:00:00Z")};
    DiscRecord b;
    b.sessions = {ended(Outcome::finished, "2025-01-02T20:00:00Z"), ended(Outcome::finished, "2025-01-05T20:00:00Z")};
    library.setDiscs({{"a", a}, {"b", b}});
    EXPECT_EQ(library.completionsByDay(), (DayValues{{"2025-01-02", 2}, {"2025-01-05", 1}}));
}

} // namespace
} // namespace harkwell
