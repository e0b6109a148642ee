/*
 * Checks the text the phone is given from listening records: the glyph and line for one sitting,
 * the newest sittings as a history, the streak of days, and the statistics drawn from a Library.
 * Every case starts from a record with two tracks, the second starting 600 seconds in at 44,100
 * frames a second.
 */
#include "phone/Messages.h"

#include "library/Library.h"
#include "library/LibraryFile.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

// Dereferences the parsed time directly, so each text given must parse.
TimePoint at(const char *text) { return *isoDateFromText(text); }

DiscRecord twoTracks()
{
    DiscRecord record;
    record.id = "disc";
    record.title = "Lectures";
    record.trackStarts = {0, 44'100 * 600};
    return record;
}

TEST(Describe, GlyphAndLineByOutcomeDeviceAndWords)
{
    const DiscRecord record = twoTracks();
    // The glyph follows the outcome: ▸ while listening, ◐ when stopped or ejected, ● when
    // finished. Lookups are mentioned only when there are some, singular for one.
    const struct {
        Outcome outcome;
        std::int64_t lookups;
        std::optional<std::string> device;
        SittingText expected;
    } cases[] = {
        {Outcome::listening, 0, std::nullopt, {"▸", "Started at track 1, 0:10 · listening now"}},
        {Outcome::stopped, 0, std::nullopt, {"◐", "Stopped at track 2, 4:07"}},
        {Outcome::finished, 2, std::nullopt, {"●", "Heard to the end · 2 words looked up"}},
        {Outcome::ejected,
         1,
         "Ann's iPad",
         {"◐", "Stopped at track 2, 4:07 · disc ejected · on Ann's iPad · 1 word looked up"}},
    };
    for (const auto &c : cases) {
        ListenSession session;
        // 10 seconds in gives track 1, 0:10. The end at 847 seconds falls 247 seconds into track
        // 2, which starts at 600, hence 4:07.
        session.startFrame = 441'000;
        session.endFrame = 44'100 * (600 + 247);
        session.outcome = c.outcome;
        session.lookups = c.lookups;
        session.device = c.device;
        EXPECT_EQ(describe(record, session), c.expected) << outcomeText(c.outcome);
    }
}

TEST(WireHistory, TheLastTwelveSittingsNewestFirst)
{
    DiscRecord record = twoTracks();
    // Fifteen sittings a minute apart, the newest still listening. Only the twelve newest come
    // back, so the last is session 3, that is 14 − 11.
    for (int i = 0; i < 15; ++i) {
        ListenSession session;
        session.start = at("2025-03-10T09:00:00Z") + std::chrono::minutes(i);
        session.outcome = i == 14 ? Outcome::listening : Outcome::stopped;
        record.sessions.push_back(session);
    }
    const auto history = wireHistory(record, at("2025-03-10T12:00:00Z"));
    ASSERT_EQ(history.size(), 12u);
    EXPECT_EQ(history.front().id, record.sessions[14].id.text());
    EXPECT_TRUE(history.front().live);
    EXPECT_EQ(history.front().glyph, "▸");
    // The newest sitting is on the same day as now, so its title starts with "Today, ".
    EXPECT_EQ(history.front().title.rfind("Today, ", 0), 0u) << history.front().title;
    EXPECT_EQ(history.back().id, record.sessions[3].id.text());
    EXPECT_FALSE(history.back().live);

    // With fewer than twelve sittings, every one of them is returned.
    record.sessions.resize(3);
    EXPECT_EQ(wireHistory(record, at("2025-03-10T12:00:00Z")).size(), 3u);
}

TEST(Streak, DaysInARowWithAMinuteCountedFromTodayOrYesterday)
{
    // A day counts once it holds at least 60 seconds. The run may start today or, when today falls
    // short, yesterday, and it stops at the first missing day.
    const struct {
        const char *name;
        std::vector<std::pair<const char *, std::int64_t>> days; // newest first
        std::int64_t expected;
    } cases[] = {
        {"today and yesterday", {{"2025-03-10", 60}, {"2025-03-09", 60}}, 2},
        {"not yet today", {{"2025-03-10", 59}, {"2025-03-09", 60}, {"2025-03-08", 60}}, 2},
        {"a gap", {{"2025-03-10", 60}, {"2025-03-08", 600}}, 1},
        {"nothing since the day before yesterday", {{"2025-03-08", 600}, {"2025-03-07", 600}}, 0},
        {"across a month", {{"2025-03-01", 60}, {"2025-02-28", 60}, {"2025-02-27", 60}}, 0},
        {"none", {}, 0},
    };
    for (const auto &c : cases) {
        std::vector<DayStat> days;
        for (const auto &[key, seconds] : c.days)
            days.push_back(DayStat{key, {}, seconds, {}, 0});
        EXPECT_EQ(streak(days, "2025-03-10"), c.expected) << c.name;
    }
    // Counting from yesterday across a month's end: 2025-03-01 and 2025-02-28 are neighbouring
    // days, so the streak is 2.
    EXPECT_EQ(streak({DayStat{"2025-03-01", {}, 60, {}, 0}, DayStat{"2025-02-28", {}, 60, {}, 0}}, "2025-03-02"), 2);
}

TEST(WireStats, TodayWeekAllAndTheNewestNinetyDays)
{
    Library library(test::tempHome() / "stats-never-written.json");
    DiscRecord a = twoTracks();
    a.id = "a";
    a.title = "Alpha";
    a.completions = 1;
    a.sessions.resize(2);
    DiscRecord b = twoTracks();
    b.id = "b";
    b.title = "Beta";
    b.lookups = {Lookup{"word", at("2025-03-10T09:00:00Z"), std::nullopt}};
    library.setDiscs({{"a", a}, {"b", b}});
    const TimePoint now = at("2025-03-10T12:00:00Z");
    // Disc a gets 10 seconds on each of the last 120 days, so the week sums 7 × 10 from a plus b's
    // 100 today.
    for (int day = 0; day < 120; ++day)
        library.addListening(10, "a", now - std::chrono::hours(24 * day));
    library.addListening(100, "b", now);
    library.addListening(7, "b", now - std::chrono::hours(24 * 7)); // a week ago: not in the week
    library.setLookupLog({LookupEvent{"word", "b", now}});

    // Today holds 10 + 100 = 110 seconds. Only today reaches 60, so the streak is 1, and of the
    // 120 days listened only the newest 90 are sent.
    const WireStats stats = wireStats(library, now);
    EXPECT_EQ(stats.today, 110);
    EXPECT_EQ(stats.week, 7 * 10 + 100);
    EXPECT_EQ(stats.all, 120 * 10 + 107);
    EXPECT_EQ(stats.words, 1);
    EXPECT_EQ(stats.streak, 1);
    ASSERT_EQ(stats.days.size(), 90u);
    EXPECT_EQ(stats.days.front().id, "2025-03-10");
    EXPECT_EQ(stats.days.front().words, 1);
    // Within a day the discs are listed by their seconds, here Beta's 100 before Alpha's 10.
    EXPECT_EQ(stats.days.front().discs, (std::vector<WireDayDisc>{{"Beta", 100}, {"Alpha", 10}}));
    ASSERT_EQ(stats.discs.size(), 2u);
    // The last three numbers follow each record's completions, sessions and lookups: a has 1, 2
    // and 0, b has 0, 0 and 1.
    EXPECT_EQ(stats.discs[0], (WireDiscStat{"a", "Alpha", 1'200, 1, 2, 0}));
    EXPECT_EQ(stats.discs[1], (WireDiscStat{"b", "Beta", 107, 0, 0, 1}));
    ASSERT_TRUE(stats.minutes && stats.completed && stats.cleared);
    // 110 seconds make 1.8 minutes at one decimal.
    EXPECT_DOUBLE_EQ(stats.minutes->at("2025-03-10"), 1.8);
    EXPECT_EQ(stats.cleared->at("2025-03-10"), 1);
}

} // namespace
} // namespace harkwell
