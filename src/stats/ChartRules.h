#pragma once

// The small rules of drawing a statistics chart and its card: which buckets get a label under
// the chart, the texts of the vertical axis, the trend in the card's corner, and how many cards
// stand side by side.

#include "stats/StatRules.h"

#include <optional>
#include <string>
#include <vector>

namespace harkwell {

// The bucket indices, ascending, that get a label under a chart of `n` buckets so that labels
// stand at least 15 points apart; the newest bucket always has one. `width` is the chart's
// measured width, 0 before the first measurement (a 264-point plot is assumed then).
std::vector<int> labelSlots(int n, double width);

// The labels of the vertical axis. To one decimal, whole numbers without a fraction; when the
// ticks stand closer than one decimal can tell apart (0.25 apart, say), with as many decimals as
// their step needs, trailing zeros dropped ("1.75", "2", "2.25").
std::vector<std::string> tickLabels(const std::vector<double> &ticks);

struct TrendText {
    std::string text; // "↑ 2.5"
    bool better = false;
    bool operator==(const TrendText &) const = default;
};
// Nothing without a trend or when its change is 0. The arrow follows the sign of the change
// (a change that is not a number points down), the colour its `better`.
std::optional<TrendText> trendText(const std::optional<StatRules::Trend> &trend);

// Cards in a row: as many columns of at least 300 points as fit with 16 points between them,
// each as wide as the row allows up to 460 points (one narrower column in a narrower row).
struct CardColumns {
    int count = 1;
    double width = 300;
    bool operator==(const CardColumns &) const = default;
};
CardColumns cardColumns(double width);

} // namespace harkwell
