#include "stats/StatGraph.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

namespace harkwell {

StatGraphData::StatGraphData(std::string title, std::string unit, const std::map<std::string, double> &entries,
                             bool weekly, const std::string &today)
    : title(std::move(title)), unit(std::move(unit)), weekly(weekly)
{
    const auto step = weekly ? StatRules::Step::week : StatRules::Step::day;
    std::string from = StatRules::stepsBack(today, step, weekly ? 11 : 29);
    if (!entries.empty()) {
        const std::string &firstDate = entries.begin()->first;
        if (!(today < firstDate)) {
            const std::string firstStart = StatRules::bucket(firstDate, step).start;
            if (from < firstStart)
                from = firstStart;
        }
    }
    const int h = StatRules::historyPoints(step);
    const std::string historyStart = StatRules::stepsBack(today, step, h);

    // Only the entries the two series can hold, from the earlier of their first days on, and the
    // first entry with a value (the days after it count 0): years of history stay out of the sums.
    const std::string &earliest = std::min(from, historyStart);
    std::vector<StatRules::Entry> list;
    const auto first =
        std::find_if(entries.begin(), entries.end(), [](const auto &entry) { return std::isfinite(entry.second); });
    if (first != entries.end() && first->first < earliest)
        list.push_back({first->first, first->second});
    for (auto entry = entries.lower_bound(earliest); entry != entries.end(); ++entry)
        list.push_back({entry->first, entry->second});

    const auto shown = StatRules::stepSeries(list, from, today, step, today);
    const auto history = historyStart < from ? StatRules::stepSeries(list, historyStart, today, step, today) : shown;

    for (std::size_t i = 0; i < shown.values.size(); ++i) {
        if (shown.values[i])
            points.push_back({static_cast<int>(i), *shown.values[i]});
    }

    const std::size_t keep = std::min(history.values.size(), static_cast<std::size_t>(h + 1));
    const std::vector<std::optional<double>> recent(history.values.end() - static_cast<std::ptrdiff_t>(keep),
                                                    history.values.end());
    const auto scale = StatRules::graphScale(recent, shown.values);

    auto trendValues = shown.values;
    if (weekly && shown.partial && !trendValues.empty())
        trendValues.pop_back(); // the week in progress would always look worse
    trend = StatRules::trend(trendValues);

    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto &a = points[i - 1];
        const auto &b = points[i];
        segments.push_back({static_cast<int>(i), a.id, a.value, b.id, b.value, a.value > b.value});
    }

    labels = shown.labels;
    partial = shown.partial;
    ticks = scale.ticks;
    yMin = scale.yMin;
    yMax = scale.yMax;
}

std::string StatGraphData::today(TimePoint now)
{
    tzset(); // follow a change of the system's time zone while running
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

std::string StatGraphData::format(double value)
{
    double r = std::round(value * 10) / 10;
    if (r == 0)
        r = 0; // no "-0"
    // std::to_chars ignores the C locale, which a German desktop sets to write "2,9".
    char text[400];
    const bool whole = std::round(r) == r;
    const auto result = whole ? std::to_chars(text, text + sizeof text, r, std::chars_format::fixed, 0)
                              : std::to_chars(text, text + sizeof text, r, std::chars_format::fixed, 1);
    return std::string(text, result.ptr);
}

} // namespace harkwell
