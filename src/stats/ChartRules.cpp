/*
 * Pure layout rules for a statistics chart and its card, with no shared state, so they can be
 * called in any order. Bucket labels are thinned to fit the measured width. Tick labels get their
 * decimals from the step between the first two ticks. The trend becomes an arrow with its size,
 * and a row's width becomes a count of card columns.
 */
#include "stats/ChartRules.h"

#include "stats/StatGraph.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace harkwell {

std::vector<int> labelSlots(int n, double width)
{
    std::vector<int> slots;
    if (n < 2) {
        for (int i = 0; i < n; ++i)
            slots.push_back(i);
        return slots;
    }
    // Example with width 0 and n = 30: plot is 264, space is 264 / (29 × 1.07) ≈ 8.5 points per
    // bucket, and ceil(15 / 8.5) gives a step of 2.
    const double plot = width == 0 ? 264 : std::max(40.0, width - 36);
    const double space = plot / ((n - 1) * 1.07);
    const int step = std::max(1, static_cast<int>(std::ceil(15 / space)));
    // Counting down from n - 1 keeps the newest bucket labelled whatever the step; the reverse
    // then makes the slots ascending.
    for (int i = n - 1; i >= 0; i -= step)
        slots.push_back(i);
    std::reverse(slots.begin(), slots.end());
    return slots;
}

namespace {

// Decimals the step between ticks needs, up to 9.
int decimalsOf(double step)
{
    for (int d = 0; d < 9; ++d) {
        const double scaled = step * std::pow(10.0, d);
        // The tolerance grows with the scaled value, so floating noise such as 0.25000000001 still
        // counts as two decimals.
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled))
            return d;
    }
    return 9;
}

std::string fixed(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    double r = std::round(value * scale) / scale;
    if (r == 0)
        r = 0; // no "-0"
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, r, std::chars_format::fixed, decimals).ptr;
    std::string out(text, end);
    // Trims trailing zeros only when there is a fraction: "2.250" becomes "2.25", and "2.000"
    // becomes "2." and then "2".
    if (out.find('.') != std::string::npos) {
        out.erase(out.find_last_not_of('0') + 1);
        if (out.back() == '.')
            out.pop_back();
    }
    return out;
}

} // namespace

std::vector<std::string> tickLabels(const std::vector<double> &ticks)
{
    // With fewer than two ticks there is no step, so labels fall back to the one-decimal format.
    const int decimals = ticks.size() < 2 ? 0 : decimalsOf(StatRules::cleaned(ticks[1] - ticks[0]));
    std::vector<std::string> labels;
    labels.reserve(ticks.size());
    for (const double tick : ticks)
        labels.push_back(decimals <= 1 ? StatGraphData::format(tick) : fixed(tick, decimals));
    return labels;
}

std::optional<TrendText> trendText(const std::optional<StatRules::Trend> &trend)
{
    if (!trend || trend->change == 0)
        return std::nullopt;
    const char *arrow = trend->change > 0 ? "\u2191" : "\u2193";
    return TrendText{std::string(arrow) + " " + StatGraphData::format(std::abs(trend->change)), trend->better};
}

CardColumns cardColumns(double width)
{
    constexpr double least = 300, most = 460, gap = 16;
    // Example: width 632 gives floor(648 / 316) = 2 columns, each (632 - 16) / 2 = 308 points
    // wide.
    const int count = std::max(1, static_cast<int>(std::floor((width + gap) / (least + gap))));
    return {count, std::min(most, (width - gap * (count - 1)) / count)};
}

} // namespace harkwell
