#pragma once

// Everything one statistics chart card shows, computed at once from a map of day keys to
// values: the points and the segments between them, the axis labels, the vertical range with
// its ticks, and the trend of the last two values.

#include "common/Time.h"
#include "stats/StatRules.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace harkwell {

struct StatGraphData {
    struct Point {
        int id = 0; // the bucket's position in labels
        double value = 0;
        bool operator==(const Point &) const = default;
    };
    struct Segment {
        int id = 0; // from 1
        int x0 = 0;
        double y0 = 0;
        int x1 = 0;
        double y1 = 0;
        bool down = false; // y0 > y1
        bool operator==(const Segment &) const = default;
    };

    std::string title;
    std::string unit;
    bool weekly = false;
    std::vector<Point> points;
    std::vector<std::string> labels;
    bool partial = false;
    double yMin = 0;
    double yMax = 1;
    std::vector<double> ticks;
    std::vector<Segment> segments;
    std::optional<StatRules::Trend> trend;

    // The last 30 days (or 12 ISO weeks) up to `today`, never starting before the bucket of the
    // first entry.
    StatGraphData(std::string title, std::string unit, const std::map<std::string, double> &entries, bool weekly,
                  const std::string &today);

    // The day key of `now` (today unless given) in the current local time zone.
    static std::string today(TimePoint now = std::chrono::system_clock::now());
    // A value for a card or an axis: to one decimal, without the fraction when it is whole.
    // Always with a full stop, whatever the user's locale.
    static std::string format(double value);
};

} // namespace harkwell
