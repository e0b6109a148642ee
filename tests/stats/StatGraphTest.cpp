/*
 * Checks how StatGraphData turns a map of day keys to values into a chart: day or ISO-week labels,
 * points with empty days counted as 0, segments between neighbouring points, a y scale with ticks,
 * a trend and a partial flag for a running period. Every graph is built with today fixed at
 * 2026-03-07, so the windows the tests expect stay the same. The last test builds a German numeric
 * locale with localedef and checks that format still writes a full stop.
 */
#include "stats/StatGraph.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace harkwell {
namespace {

using Point = StatGraphData::Point;
using Segment = StatGraphData::Segment;

// Mar 1 is a Sunday and ends its ISO week, while Mar 5 and Mar 7 fall in the week that ends on Mar
// 8; Mar 2 to 4 and Mar 6 have no entry.
const std::map<std::string, double> kWeekOfListening = {{"2026-03-01", 12}, {"2026-03-05", 30}, {"2026-03-07", 5}};

// Expected ticks are built by repeated addition, which is exact for the whole-number step 5 that
// the tests pass.
std::vector<double> range(double from, double to, double by)
{
    std::vector<double> out;
    for (double t = from; t <= to; t += by)
        out.push_back(t);
    return out;
}

TEST(StatGraph, DailyChart)
{
    // The first entry lies inside the 30-day window, so the daily chart runs from Mar 1 to today
    // and has seven labels rather than thirty.
    const StatGraphData graph("Listening", "min", kWeekOfListening, false, "2026-03-07");
    EXPECT_EQ(graph.labels, (std::vector<std::string>{"Mar 1", "Mar 2", "Mar 3", "Mar 4", "Mar 5", "Mar 6", "Mar 7"}));
    EXPECT_EQ(graph.points, (std::vector<Point>{{0, 12}, {1, 0}, {2, 0}, {3, 0}, {4, 30}, {5, 0}, {6, 5}}));
    ASSERT_EQ(graph.segments.size(), 6u);
    // Segment i joins point i to point i+1, and down marks a fall, as from 12 to 0 here;
    // segments[3] rises from 0 to 30.
    EXPECT_EQ(graph.segments[0], (Segment{1, 0, 12, 1, 0, true}));
    EXPECT_EQ(graph.segments[4], (Segment{5, 4, 30, 5, 0, true}));
    EXPECT_FALSE(graph.segments[3].down);
    // The top value 30 gives a step of 5 and a scale from 0 to 35. The trend compares Mar 7 (5)
    // with Mar 6 (0): latest 5, change +5.
    EXPECT_EQ(graph.ticks, range(0, 35, 5));
    EXPECT_EQ(graph.yMin, 0);
    EXPECT_EQ(graph.yMax, 35);
    EXPECT_EQ(graph.trend, (StatRules::Trend{5, 5, true}));
    EXPECT_TRUE(graph.partial);
    EXPECT_EQ(graph.title, "Listening");
}

TEST(StatGraph, WeeklyChartLeavesTheRunningWeekOutOfTheTrend)
{
    // Weekly, the week ending Mar 8 sums 30 + 5 = 35, but it is still running. The trend therefore
    // sees only the week ending Mar 1, so its change is 0.
    const StatGraphData graph("Listening", "min", kWeekOfListening, true, "2026-03-07");
    EXPECT_EQ(graph.labels, (std::vector<std::string>{"Mar 1", "Mar 8"}));
    EXPECT_EQ(graph.points, (std::vector<Point>{{0, 12}, {1, 35}}));
    EXPECT_EQ(graph.segments, (std::vector<Segment>{{1, 0, 12, 1, 35, false}}));
    EXPECT_EQ(graph.ticks, range(10, 35, 5));
    // No value is 0, so the scale starts at 10, below the lowest value 12, and yMax 38 lies above
    // the last tick 35.
    EXPECT_EQ(graph.yMin, 10);
    EXPECT_EQ(graph.yMax, 38);
    EXPECT_EQ(graph.trend, (StatRules::Trend{12, 0, true}));

    // With only the running week there is one point and no finished week to base a trend on.
    const StatGraphData onlyThisWeek("Words", "", {{"2026-03-04", 3}}, true, "2026-03-07");
    EXPECT_EQ(onlyThisWeek.points.size(), 1u);
    EXPECT_EQ(onlyThisWeek.trend, std::nullopt);
}

TEST(StatGraph, EmptyAndFutureEntries)
{
    for (const bool weekly : {false, true}) {
        const StatGraphData empty("Words", "", {}, weekly, "2026-03-07");
        // With no entries at all, the default window still has 30 day labels or 12 week labels,
        // and the scale falls back to 0 to 1.
        EXPECT_EQ(empty.labels.size(), weekly ? 12u : 30u);
        EXPECT_TRUE(empty.points.empty() && empty.segments.empty());
        EXPECT_TRUE(empty.partial);
        EXPECT_EQ(empty.ticks, (std::vector<double>{0, 1}));
        EXPECT_EQ(empty.yMax, 1);
        EXPECT_EQ(empty.trend, std::nullopt);
    }
    // An entry after today neither moves the window nor shows.
    const StatGraphData future("Words", "", {{"2026-04-01", 9}}, false, "2026-03-07");
    EXPECT_EQ(future.labels.size(), 30u);
    EXPECT_TRUE(future.points.empty());
}

// A history that began long before the chart: the chart's days without an entry count 0, and
// the scale also looks at the values of the 84 days (12 weeks) before today.
TEST(StatGraph, LongHistory)
{
    // Dec 20 lies within the 84 days of history but before the daily window (Feb 6 to Mar 7). It
    // therefore lifts yMax to 100 on both charts, but only the weekly chart's first week (Dec 15
    // to 21) shows the 90.
    const std::map<std::string, double> years = {{"2024-01-01", 7}, {"2026-03-05", 30}};
    std::map<std::string, double> recentPeak = years;
    recentPeak["2025-12-20"] = 90;
    const struct {
        const std::map<std::string, double> &entries;
        bool weekly;
        std::size_t points;
        double first; // the value of the first point
        double yMax;
    } cases[] = {{years, false, 30, 0, 35},
                 {years, true, 12, 0, 35},
                 {recentPeak, false, 30, 0, 100},
                 {recentPeak, true, 12, 90, 100}};
    for (const auto &c : cases) {
        const StatGraphData graph("Listening", "min", c.entries, c.weekly, "2026-03-07");
        ASSERT_EQ(graph.points.size(), c.points) << c.weekly;
        EXPECT_EQ(graph.points.front().value, c.first) << c.weekly;
        EXPECT_EQ(graph.yMax, c.yMax) << c.weekly;
    }
}

TEST(StatGraph, FormatsOneDecimal)
{
    // 12.25 is exact in binary, so "12.3" shows a half rounding up. -0.04 gives "0" without a
    // sign, whole results drop ".0", and 1500 has no grouping.
    const std::pair<double, const char *> cases[] = {{3, "3"},      {2.96, "3"},     {2.94, "2.9"}, {12.25, "12.3"},
                                                     {0.05, "0.1"}, {-0.05, "-0.1"}, {-0.04, "0"},  {1500, "1500"}};
    for (const auto &[value, text] : cases)
        EXPECT_EQ(StatGraphData::format(value), text) << value;
}

// A desktop in German sets the C library's numbers to a decimal comma; the charts keep the
// full stop. The locale is built into the test's own folder, so no system locale is needed.
TEST(StatGraph, FormatIgnoresTheDesktopLocale)
{
    // The process id keeps the folders of test programs running at the same time apart.
    const auto folder = std::filesystem::temp_directory_path() / ("harkwell-locale-" + std::to_string(getpid()));
    const std::string build = "localedef -i de_DE -f UTF-8 " + (folder / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
    std::filesystem::create_directories(folder);
    // The status of localedef is kept only for the message if the test is skipped.
    const int built = std::system(build.c_str());
    // LOCPATH makes the C library look for locales in the new folder.
    setenv("LOCPATH", folder.c_str(), 1);
    const char *german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (!german) {
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << "localedef could not build de_DE (status " << built << ")";
    }
    char sample[16];
    // The comma from snprintf proves the locale is in effect, so the full stop that format gives
    // afterwards shows format ignores it.
    std::snprintf(sample, sizeof sample, "%.1f", 2.9);
    EXPECT_STREQ(sample, "2,9") << "the locale is not in effect";
    EXPECT_EQ(StatGraphData::format(2.94), "2.9");
    // Restoring the C numeric locale lets later tests in the same process print with a full stop
    // again.
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace harkwell
