#pragma once

// The calendar and arithmetic under the statistics charts: day keys ("yyyy-MM-dd") to day
// numbers and back, day and ISO-week buckets, summed series, the vertical scale and the trend.
// Pure functions on civil dates, independent of the time zone; they never fail: a key they
// cannot read stands for itself.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harkwell {

struct StatRules {
    StatRules() = delete;

    struct Entry {
        std::string date; // day key
        double value = 0;
    };
    struct Bucket {
        std::string key;   // the day key, or "YYYY-Www" for a week
        std::string start; // first day
        std::string end;   // last day
        std::string label; // "Mar 7"
        bool operator==(const Bucket &) const = default;
    };
    enum class Step { day, week };
    struct Civil {
        std::int64_t year = 0;
        std::int64_t month = 0; // 1 to 12
        std::int64_t day = 0;   // 1 to 31
        bool operator==(const Civil &) const = default;
    };
    struct Series {
        std::vector<std::string> labels;
        std::vector<std::optional<double>> values; // absent where a bucket has no value
        bool partial = false;                      // the last bucket is not over yet
    };
    struct Scale {
        std::vector<double> ticks;
        double yMin = 0;
        double yMax = 1;
    };
    struct Trend {
        double latest = 0;
        double change = 0;
        bool better = false;
        bool operator==(const Trend &) const = default;
    };

    // Days since 1970-01-01 (proleptic Gregorian); nothing for an unreadable key. A month or
    // day out of range continues the count (2024-02-30 is 2024-03-01).
    static std::optional<std::int64_t> dayNumber(std::string_view key);
    static Civil civil(std::int64_t dayNumber);
    static std::string dayKey(std::int64_t dayNumber); // "%04d-%02d-%02d" of civil()

    static std::string shortDate(std::string_view key);
    static Bucket bucket(std::string_view key, Step step);
    // The first day of the period `count` periods before the key's own.
    static std::string stepsBack(std::string_view key, Step step, int count);
    // Periods of history the scale looks at: 84 days or 12 weeks.
    static int historyPoints(Step step);

    // Sums the entries into buckets over the days from..to (kind "flow", the only kind used).
    static Series stepSeries(const std::vector<Entry> &entries, std::string_view from, std::string_view to, Step step,
                             std::string_view today);
    static double niceStep(double x);
    static Scale graphScale(const std::vector<std::optional<double>> &history,
                            const std::vector<std::optional<double>> &shown);
    static std::optional<Trend> trend(const std::vector<std::optional<double>> &values);

    // x rounded to nine decimals, to hide the dust of binary fractions.
    static double cleaned(double x);
};

} // namespace harkwell
