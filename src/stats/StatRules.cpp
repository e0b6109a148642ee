/*
 * Converts "yyyy-MM-dd" keys to day numbers counted from 1970-01-01 and back, groups days into day
 * or ISO-week buckets, and builds chart data from them. stepSeries walks every day of a range
 * through dayKey and bucket and sums the entries into one value per bucket. graphScale and
 * niceStep then choose the axis, and trend compares the last two present values. Every date step
 * goes through dayNumber and civil, so a key that readKey rejects passes through unchanged as its
 * own bucket, label or start.
 */
#include "stats/StatRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

namespace harkwell {

namespace {

constexpr const char *kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Beyond this the day arithmetic could overflow; such numbers make a key unreadable.
constexpr std::int64_t kLargestPart = 1'000'000'000;

// A piece of a key as a decimal integer, an optional sign first; nothing when it is not one.
std::optional<std::int64_t> number(std::string_view piece)
{
    bool negative = false;
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
        negative = piece.front() == '-';
        piece.remove_prefix(1);
    }
    // Without this check from_chars would accept a second minus after the first was removed, so
    // "--5" would read as 5.
    if (piece.empty() || piece.front() == '+' || piece.front() == '-')
        return std::nullopt;
    std::int64_t value = 0;
    // The whole rest must be digits: "12a" stops early and is rejected, and a value outside the
    // int64 range reports an error.
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (error != std::errc{} || end != piece.data() + piece.size())
        return std::nullopt;
    return negative ? -value : value;
}

// The key's year, month and day: its "-"-separated pieces that are numbers, when exactly three.
std::optional<StatRules::Civil> readKey(std::string_view key)
{
    // Pieces that are empty or not numbers are skipped, not rejected, so "2024--03-07" and
    // "2024-x-03-07" both read as 2024, 3, 7. Every dash splits, so no piece carries a minus sign
    // and a leading dash only gives an empty piece.
    std::vector<std::int64_t> parts;
    std::size_t at = 0;
    while (at <= key.size()) {
        const std::size_t dash = std::min(key.find('-', at), key.size());
        const auto piece = key.substr(at, dash - at);
        if (!piece.empty()) {
            const auto value = number(piece);
            if (value)
                parts.push_back(*value);
        }
        at = dash + 1;
    }
    if (parts.size() != 3)
        return std::nullopt;
    for (const auto part : parts) {
        if (part > kLargestPart || part < -kLargestPart)
            return std::nullopt;
    }
    return StatRules::Civil{parts[0], parts[1], parts[2]};
}

// Counts days with March as the first month, so the leap day falls at the year's end, in 400-year
// eras of 146097 days. For 1970-01-01: y is 1969, era 4, yearOfEra 369, monthIndex 10, dayOfYear
// 306, dayOfEra 135080, and 4 × 146097 + 135080 − 719468 = 0.
std::int64_t daysFromCivil(const StatRules::Civil &date)
{
    const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    // Floor division for negative years: plain division rounds toward zero and would put year −1
    // in the wrong era.
    const std::int64_t era = (y < 0 ? y - 399 : y) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t monthIndex = date.month > 2 ? date.month - 3 : date.month + 9;
    // (153 × monthIndex + 2) / 5 gives the days before the month counted from March: 0 for March,
    // 31 for April, 306 for January.
    const std::int64_t dayOfYear = (153 * monthIndex + 2) / 5 + date.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

std::optional<std::int64_t> StatRules::dayNumber(std::string_view key)
{
    const auto date = readKey(key);
    if (!date)
        return std::nullopt;
    return daysFromCivil(*date);
}

// Reverses daysFromCivil. It shifts day 0 to 0000-03-01, splits the count into an era and a day
// within it, and then recovers the March-based year, the day of that year and the month. civil(0)
// is 1970-01-01 and civil(-1) is 1969-12-31.
StatRules::Civil StatRules::civil(std::int64_t n)
{
    const std::int64_t z = n + 719468;
    const std::int64_t era = (z < 0 ? z - 146096 : z) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    // The subtractions remove the leap days of each 4, 100 and 400 years, so the quotient by 365
    // gives the year within the era.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const std::int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    return Civil{yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Zero padding keeps the keys of years 0 to 9999 the same width, which lets stepSeries compare
// them as text.
std::string StatRules::dayKey(std::int64_t n)
{
    const Civil date = civil(n);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(date.year),
                  static_cast<long long>(date.month), static_cast<long long>(date.day));
    return text;
}

// Only the month is checked. "2024-03-07" gives "Mar 7", an unreadable key or month 13 comes back
// unchanged, and the day prints as read, without padding.
std::string StatRules::shortDate(std::string_view key)
{
    const auto date = readKey(key);
    if (!date || date->month < 1 || date->month > 12)
        return std::string(key);
    return std::string(kMonths[date->month - 1]) + " " + std::to_string(date->day);
}

StatRules::Bucket StatRules::bucket(std::string_view key, Step step)
{
    const auto n = dayNumber(key);
    if (!n)
        return Bucket{std::string(key), std::string(key), std::string(key), std::string(key)};
    switch (step) {
    case Step::day:
        return Bucket{std::string(key), std::string(key), std::string(key), shortDate(key)};
    case Step::week: {
        // Day 0, 1970-01-01, was a Thursday, so adding 3 makes Monday 0. The second modulo keeps
        // days before 1970 non-negative.
        const std::int64_t weekday = ((*n + 3) % 7 + 7) % 7; // 0 is Monday
        const std::int64_t monday = *n - weekday;
        const std::int64_t thursday = monday + 3;
        // An ISO week belongs to the year of its Thursday. For 2021-01-01, a Friday: its Monday is
        // 2020-12-28 and its Thursday 2020-12-31, 365 days after 2020-01-01, so the week is 365 /
        // 7 + 1 = 53 and the key is "2020-W53".
        const std::int64_t isoYear = civil(thursday).year;
        const std::int64_t week = (thursday - daysFromCivil(Civil{isoYear, 1, 1})) / 7 + 1;
        char weekKey[64];
        std::snprintf(weekKey, sizeof weekKey, "%04lld-W%02lld", static_cast<long long>(isoYear),
                      static_cast<long long>(week));
        const std::string end = dayKey(monday + 6);
        // The label names the week's Sunday, its last day.
        return Bucket{weekKey, dayKey(monday), end, shortDate(end)};
    }
    }
    return Bucket{std::string(key), std::string(key), std::string(key), std::string(key)};
}

std::string StatRules::stepsBack(std::string_view key, Step step, int count)
{
    // Starting at the key's own bucket makes count 0 return its first day. Each round takes the
    // start of the bucket holding the day before the current start; an unreadable key stays itself
    // every round.
    std::string current = bucket(key, step).start;
    for (int i = 0; i < count; ++i) {
        // The day before, counted on the UTC calendar, where every day has 24 hours.
        if (const auto n = dayNumber(current))
            current = dayKey(*n - 1);
        current = bucket(current, step).start;
    }
    return current;
}

int StatRules::historyPoints(Step step)
{
    switch (step) {
    case Step::day:
        return 84;
    case Step::week:
        return 12;
    }
    return 84;
}

// Rounds half up at the ninth decimal, so 0.1 + 0.2 becomes 0.3.
double StatRules::cleaned(double x) { return std::floor(x * 1e9 + 0.5) / 1e9; }

StatRules::Series StatRules::stepSeries(const std::vector<Entry> &entries, std::string_view from, std::string_view to,
                                        Step step, std::string_view today)
{
    // Keyed by date, so a later entry for the same day replaces an earlier one; NaN and infinite
    // values are dropped.
    std::map<std::string, double, std::less<>> byDate;
    for (const auto &entry : entries) {
        if (std::isfinite(entry.value))
            byDate[entry.date] = entry.value;
    }
    // The earliest date with a value. Empty buckets before it stay absent, and from it on they
    // count as zero, so gaps show only before the record starts.
    const std::optional<std::string> firstDate =
        byDate.empty() ? std::nullopt : std::optional<std::string>(byDate.begin()->first);

    Series series;
    const auto first = dayNumber(from);
    const auto last = dayNumber(to);
    // A range that cannot be read or runs backwards gives an empty series.
    if (!first || !last || *last < *first)
        return series;

    std::optional<Bucket> current;
    for (std::int64_t n = *first; n <= *last; ++n) {
        const std::string key = dayKey(n);
        // A bucket opens on the first day and on each day past the current bucket's end.
        if (!current || current->end < key) {
            current = bucket(key, step);
            series.labels.push_back(current->label);
            series.values.emplace_back();
        }
        auto &value = series.values.back();
        if (const auto entry = byDate.find(key); entry != byDate.end())
            value = value.value_or(0) + entry->second;
        else if (firstDate && key >= *firstDate)
            value = value.value_or(0);
    }
    for (auto &value : series.values) {
        if (value)
            value = cleaned(*value);
    }
    // A bucket whose end is today or later is not over, so a week holding today makes the series
    // partial.
    series.partial = current && !(current->end < today);
    return series;
}

// Rounds x up to 1, 2, 2.5, 5 or 10 times its power of ten: 3.7 gives 5, 0.23 gives 0.25 and 12
// gives 20. Zero, negatives and NaN give 1.
double StatRules::niceStep(double x)
{
    if (!(x > 0))
        return 1;
    const double p = std::pow(10.0, std::floor(std::log10(x)));
    const double f = x / p;
    const double m = f <= 1 ? 1 : f <= 2 ? 2 : f <= 2.5 ? 2.5 : f <= 5 ? 5 : 10;
    return cleaned(p * m);
}

static bool isWhole(double x) { return std::round(x) == x; }

// In a chart of whole counts the axis steps are whole too.
static double wholeStep(double step)
{
    if (step < 1)
        return 1;
    // A fractional step such as 2.5 becomes niceStep(3) = 5, so whole steps keep the same pattern.
    if (!isWhole(step))
        return StatRules::niceStep(std::ceil(step));
    return step;
}

StatRules::Scale StatRules::graphScale(const std::vector<std::optional<double>> &history,
                                       const std::vector<std::optional<double>> &shown)
{
    std::vector<double> values;
    for (const auto *list : {&history, &shown}) {
        for (const auto &value : *list) {
            if (value && std::isfinite(*value))
                values.push_back(*value);
        }
    }
    // With no finite value the axis runs from 0 to 1 with the single tick 0.
    if (values.empty())
        return Scale{{0, 1}, 0, 1};

    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    const double lo = *lowest;
    const double hi = *highest;
    double bottom = lo;
    double top = hi;
    // A flat series gets room around its value: 5% of it, at least 5, without going below zero for
    // a non-negative value. All values 10 give bottom 5 and top 15.
    if (lo == hi) {
        double pad = std::abs(lo) * 0.05;
        if (!(pad > 5))
            pad = 5;
        bottom = lo - pad;
        if (lo >= 0 && bottom < 0)
            bottom = 0;
        top = hi + pad;
    }
    const double range = top - bottom;
    double step = niceStep(range / 7);
    double fine = niceStep(range / 14);
    if (std::all_of(values.begin(), values.end(), isWhole)) {
        step = wholeStep(step);
        fine = wholeStep(fine);
    }
    // For values 0 to 30: step is niceStep(4.29) = 5, fine is niceStep(2.14) = 2.5 made whole as
    // 5, margin 2.1, yMin 0, yMax ceil(32.1 / 5) × 5 = 35, and the ticks run 0, 5 … 35.
    const double margin = range * 0.07;
    double yMin = std::floor(cleaned(bottom) / step) * step;
    if (yMin < 0 && lo >= 0)
        yMin = 0;
    const double yMax = std::ceil(cleaned(top + margin) / fine) * fine;

    Scale scale;
    // A tolerance of a billionth of a step keeps the last tick when repeated addition lands just
    // above yMax.
    for (double t = std::ceil(cleaned(yMin) / step) * step; t <= yMax + step * 1e-9; t += step)
        scale.ticks.push_back(cleaned(t));
    scale.yMin = cleaned(yMin);
    scale.yMax = cleaned(yMax);
    return scale;
}

// Absent values are skipped, so the change is between the last two present values, and a single
// value gives change 0 and better true. Both numbers are rounded half up to one decimal.
std::optional<StatRules::Trend> StatRules::trend(const std::vector<std::optional<double>> &values)
{
    std::vector<double> present;
    for (const auto &value : values) {
        if (value)
            present.push_back(*value);
    }
    if (present.empty())
        return std::nullopt;
    const double latest = present.back();
    const double previous = present.size() > 1 ? present[present.size() - 2] : latest;
    const auto tenth = [](double x) { return std::floor(x * 10 + 0.5) / 10; };
    return Trend{tenth(latest), tenth(latest - previous), latest >= previous};
}

} // namespace harkwell
