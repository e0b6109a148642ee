/*
 * Tests the calendar, series, scale and trend helpers of StatRules. dayNumber maps a "YYYY-MM-DD"
 * key to days since 1970-01-01, and dayKey and civil map back. bucket places a day in itself or in
 * its ISO week, stepSeries sums entries into buckets between two keys, graphScale and niceStep
 * choose the axis, and trend compares the last two values. Unreadable keys are handed back as they
 * are rather than rejected.
 */
#include "stats/StatRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace harkwell {
namespace {

using Step = StatRules::Step;
using Values = std::vector<std::optional<double>>;

TEST(StatCalendar, DayNumbersAndTheirInverse)
{
    EXPECT_EQ(StatRules::dayNumber("1970-01-01"), 0);
    EXPECT_EQ(StatRules::dayNumber("1969-12-31"), -1);
    // 30 years of 365 days plus 7 leap days give 10957 days to 2000-01-01, and 31 + 29 more days
    // give 11017.
    EXPECT_EQ(StatRules::dayNumber("2000-03-01"), 11017);
    // Days past the end of a month roll over: the 30th of February 2024 is the day after Feb 29.
    EXPECT_EQ(StatRules::dayNumber("2024-02-30"), StatRules::dayNumber("2024-03-01"));
    // A key with an extra part between year and month still reads as 2026-03-07.
    EXPECT_EQ(StatRules::dayNumber("2026-x-03-07"), StatRules::dayNumber("2026-03-07"));
    EXPECT_EQ(StatRules::civil(0), (StatRules::Civil{1970, 1, 1}));
    // Round trip across leap days and centuries, from year 1 (a key has no sign) on.
    for (std::int64_t n = -719'162; n <= 800'000; n += 997)
        EXPECT_EQ(StatRules::dayNumber(StatRules::dayKey(n)), n) << n;
}

TEST(StatCalendar, UnreadableKeysStandForThemselves)
{
    // Each key lacks a readable date: not a date, too few parts, too many, empty, and an
    // eleven-digit year. For each one, every helper returns the key itself, and bucket fills all
    // four fields with it.
    for (const char *key : {"junk", "2026-03", "2026-03-07-1", "", "99999999999-01-01"}) {
        EXPECT_EQ(StatRules::dayNumber(key), std::nullopt) << key;
        EXPECT_EQ(StatRules::bucket(key, Step::week), (StatRules::Bucket{key, key, key, key})) << key;
        EXPECT_EQ(StatRules::shortDate(key), key);
        EXPECT_EQ(StatRules::stepsBack(key, Step::day, 3), key);
    }
    // shortDate writes nothing for a 13th month, and only a valid month gives a name such as "Mar
    // 7".
    EXPECT_EQ(StatRules::shortDate("2026-13-01"), "2026-13-01");
    EXPECT_EQ(StatRules::shortDate("2026-03-07"), "Mar 7");
}

TEST(StatCalendar, IsoWeeks)
{
    // A week bucket holds the ISO week name, its Monday, its Sunday and the Sunday's short label.
    // The cases sit at year ends, where a day can belong to the ISO week of the previous or next
    // year, including one before 1970.
    const struct {
        const char *day;
        StatRules::Bucket week;
    } cases[] = {
        {"2026-01-01", {"2026-W01", "2025-12-29", "2026-01-04", "Jan 4"}},
        {"2027-01-01", {"2026-W53", "2026-12-28", "2027-01-03", "Jan 3"}},
        {"2024-12-30", {"2025-W01", "2024-12-30", "2025-01-05", "Jan 5"}},
        {"2021-01-03", {"2020-W53", "2020-12-28", "2021-01-03", "Jan 3"}},
        {"1969-12-31", {"1970-W01", "1969-12-29", "1970-01-04", "Jan 4"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StatRules::bucket(c.day, Step::week), c.week) << c.day;
    EXPECT_EQ(StatRules::bucket("2026-03-07", Step::day),
              (StatRules::Bucket{"2026-03-07", "2026-03-07", "2026-03-07", "Mar 7"}));
}

TEST(StatCalendar, StepsBack)
{
    // 29 days back gives Feb 6, the first day of a 30-day window. Week steps go back to a Monday:
    // the Monday of this week is Mar 2, and 11 weeks earlier is Dec 15. A count below zero leaves
    // the key as it is.
    EXPECT_EQ(StatRules::stepsBack("2026-03-07", Step::day, 29), "2026-02-06");
    EXPECT_EQ(StatRules::stepsBack("2026-03-07", Step::week, 11), "2025-12-15");
    EXPECT_EQ(StatRules::stepsBack("2026-03-07", Step::week, 0), "2026-03-02");
    EXPECT_EQ(StatRules::stepsBack("2026-03-07", Step::day, -2), "2026-03-07");
    EXPECT_EQ(StatRules::stepsBack("2024-03-01", Step::day, 1), "2024-02-29");
}

TEST(StatSeries, SumsDaysIntoBuckets)
{
    const std::vector<StatRules::Entry> entries = {
        {"2026-03-01", 12}, {"2026-03-05", 30}, {"2026-03-07", 5}, {"2026-02-20", INFINITY}, {"2026-02-21", NAN}};
    // Feb 27 and 28 are nullopt rather than 0. Days before the first finite entry have no value,
    // so the infinite and NaN entries on Feb 20 and 21 do not start the history.
    const auto days = StatRules::stepSeries(entries, "2026-02-27", "2026-03-07", Step::day, "2026-03-07");
    EXPECT_EQ(days.values, (Values{std::nullopt, std::nullopt, 12, 0, 0, 0, 30, 0, 5}));
    EXPECT_EQ(days.labels.front(), "Feb 27");
    EXPECT_EQ(days.labels.back(), "Mar 7");
    EXPECT_TRUE(days.partial);
    // A range that stops before today is not partial.
    EXPECT_FALSE(StatRules::stepSeries(entries, "2026-03-01", "2026-03-06", Step::day, "2026-03-07").partial);

    // The weeks run Feb 23 to Mar 1 (12) and Mar 2 to 8 (30 + 5). Each is labelled by its Sunday,
    // and the second is partial because Mar 8 is after today.
    const auto weeks = StatRules::stepSeries(entries, "2026-02-23", "2026-03-07", Step::week, "2026-03-07");
    EXPECT_EQ(weeks.values, (Values{12, 35}));
    EXPECT_EQ(weeks.labels, (std::vector<std::string>{"Mar 1", "Mar 8"}));
    EXPECT_TRUE(weeks.partial);

    // A reversed range or an unreadable bound gives an empty series, and an empty series is not
    // partial.
    for (const auto &[from, to] :
         {std::pair{"2026-03-08", "2026-03-07"}, {"junk", "2026-03-07"}, {"2026-03-01", "x"}}) {
        const auto empty = StatRules::stepSeries(entries, from, to, Step::day, "2026-03-07");
        EXPECT_TRUE(empty.labels.empty() && empty.values.empty() && !empty.partial) << from << " " << to;
    }
}

TEST(StatScale, NiceSteps)
{
    // The expected step is the smallest of 1, 2, 2.5 or 5 times a power of ten that is not below
    // x, for example 2.2 to 2.5 and 12 to 20. Zero and negative inputs give 1.
    const std::pair<double, double> cases[] = {{0, 1},     {-3, 1}, {0.07, 0.1}, {0.3, 0.5}, {1.2, 2}, {2.2, 2.5},
                                               {2.5, 2.5}, {3, 5},  {4.2857, 5}, {7, 10},    {12, 20}};
    for (const auto &[x, step] : cases)
        EXPECT_DOUBLE_EQ(StatRules::niceStep(x), step) << x;
}

TEST(StatScale, RangesAndTicks)
{
    // Ticks go through cleaned and get a small tolerance on the upper bound, so drift from
    // repeated addition does not drop the last tick.
    const auto ticks = [](double from, double to, double by) {
        std::vector<double> out;
        for (double t = from; t <= to + 1e-9; t += by)
            out.push_back(StatRules::cleaned(t));
        return out;
    };
    const struct {
        const char *name;
        Values values;
        double yMin, yMax;
        std::vector<double> ticks;
    } cases[] = {
        {"whole 0 to 30", {0, 30, std::nullopt, 12}, 0, 35, ticks(0, 35, 5)},
        {"single 0", {0}, 0, 6, ticks(0, 6, 1)},
        {"single 40", {40}, 34, 46, ticks(34, 46, 2)},
        {"fractions", {1.5, 3.2}, 1.5, 3.4, ticks(1.5, 3.25, 0.25)},
        {"nothing", {std::nullopt}, 0, 1, {0, 1}},
        {"not finite", {INFINITY, NAN}, 0, 1, {0, 1}},
    };
    for (const auto &c : cases) {
        // The first argument is the history, empty here, so only the shown values set the range.
        const auto scale = StatRules::graphScale({}, c.values);
        EXPECT_DOUBLE_EQ(scale.yMin, c.yMin) << c.name;
        EXPECT_DOUBLE_EQ(scale.yMax, c.yMax) << c.name;
        EXPECT_EQ(scale.ticks, c.ticks) << c.name;
    }
    // History widens the range the shown values alone would have.
    EXPECT_DOUBLE_EQ(StatRules::graphScale({100}, {0, 30}).yMax, 110);
}

TEST(StatTrend, ComparesTheLastTwoValues)
{
    using Trend = StatRules::Trend;
    const struct {
        Values values;
        std::optional<Trend> trend;
    } cases[] = {
        {{std::nullopt, 2.0, 3.26}, Trend{3.3, 1.3, true}},
        {{5}, Trend{5, 0, true}},
        {{4, 3}, Trend{3, -1, false}},
        {{2.5, 1.25}, Trend{1.3, -1.2, false}},
        {{}, std::nullopt},
        {{std::nullopt}, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto got = StatRules::trend(c.values);
        // Presence is asserted first so the fields are read only when both sides have a trend;
        // EXPECT_NEAR is used because the rounded decimals are not exact in binary.
        ASSERT_EQ(got.has_value(), c.trend.has_value());
        if (!got)
            continue;
        EXPECT_NEAR(got->latest, c.trend->latest, 1e-12);
        EXPECT_NEAR(got->change, c.trend->change, 1e-12);
        EXPECT_EQ(got->better, c.trend->better);
    }
}

} // namespace
} // namespace harkwell
