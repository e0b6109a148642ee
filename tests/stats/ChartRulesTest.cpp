/*
 * Checks the rules behind the statistics charts: which bucket labels to show at a plot width, how
 * many decimals tick labels need, the arrow text and flag for a trend, and how many cards fit
 * across a width.
 */
#include "stats/ChartRules.h"

#include <cmath>
#include <gtest/gtest.h>

namespace harkwell {
namespace {

// Includes to when the step lands on it; every(1, 29, 2) gives 1, 3, ..., 29.
std::vector<int> every(int from, int to, int by)
{
    std::vector<int> out;
    for (int i = from; i <= to; i += by)
        out.push_back(i);
    return out;
}

TEST(LabelSlots, ThinLabelsToFifteenPointsCountingBackFromTheNewest)
{
    // Width 0 means the plot has not been measured and is taken as 264 points. With 30 buckets all
    // labels show from 502 points and every other one below that; with 12 buckets the switch lies
    // between 213 and 212. Thinning counts back from the newest slot, so it is kept, as in 5, 17,
    // 29 at 40 points.
    const struct {
        int n;
        double width;
        std::vector<int> slots;
    } cases[] = {
        {0, 0, {}},
        {1, 0, {0}},
        {30, 0, every(1, 29, 2)}, // before the first measurement: a 264-point plot
        {30, 501, every(1, 29, 2)},
        {30, 502, every(0, 29, 1)},
        {30, 60, {5, 17, 29}}, // a plot of 40 points
        {12, 0, every(0, 11, 1)},
        {12, 213, every(0, 11, 1)},
        {12, 212, every(1, 11, 2)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(labelSlots(c.n, c.width), c.slots) << c.n << " buckets at " << c.width;
}

TEST(TickLabels, OneDecimalUnlessTheStepNeedsMore)
{
    const struct {
        std::vector<double> ticks;
        std::vector<std::string> labels;
    } cases[] = {
        {{0, 5, 10}, {"0", "5", "10"}},
        {{0.5, 1, 1.5}, {"0.5", "1", "1.5"}},
        {{7}, {"7"}},
        // Finer than a tenth: one decimal would print 1.8 for 1.75 and repeat 0.1 for 0.05.
        {{1.5, 1.75, 2, 2.25}, {"1.5", "1.75", "2", "2.25"}},
        {{0, 0.05, 0.1, 0.15}, {"0", "0.05", "0.1", "0.15"}},
        {{0.1, 0.125, 0.15}, {"0.1", "0.125", "0.15"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tickLabels(c.ticks), c.labels) << c.labels.front();
}

TEST(TrendText, ArrowFromTheChangeColourFromBetter)
{
    using Trend = StatRules::Trend;
    EXPECT_EQ(trendText(std::nullopt), std::nullopt);
    // A change of zero gives no text.
    EXPECT_EQ(trendText(Trend{5, 0, true}), std::nullopt);
    // The arrow follows the sign of the second field and shows its magnitude; the result's flag
    // copies the third field whatever the direction, as the falling case with true shows.
    EXPECT_EQ(trendText(Trend{5, 2.5, true}), (TrendText{"\u2191 2.5", true}));
    EXPECT_EQ(trendText(Trend{5, -3, false}), (TrendText{"\u2193 3", false}));
    EXPECT_EQ(trendText(Trend{5, -1.2, true}), (TrendText{"\u2193 1.2", true}));
    // A NaN change still gives a down arrow rather than no text.
    EXPECT_EQ(trendText(Trend{5, std::nan(""), true})->text.substr(0, 3), "\u2193");
}

TEST(CardColumns, AsManyAsFitWithinTheirLimits)
{
    // Card width is (width − 16·(columns − 1)) / columns, so 980 gives (980 − 32) / 3 = 316; a
    // single column is capped at 460, as at 500.
    const struct {
        double width;
        CardColumns columns;
    } cases[] = {
        {280, {1, 280}}, {500, {1, 460}},  {616, {2, 300}},    {700, {2, 342}},
        {980, {3, 316}}, {1500, {4, 363}}, {1600, {5, 307.2}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cardColumns(c.width), c.columns) << c.width;
}

} // namespace
} // namespace harkwell
