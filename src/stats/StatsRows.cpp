#include "stats/StatsRows.h"

#include "common/TextFormat.h"

#include <algorithm>
#include <unordered_map>

namespace harkwell {

std::map<std::string, std::int64_t> secondsByDisc(const Listened &listened)
{
    std::map<std::string, std::int64_t> totals;
    for (const auto &[day, perDisc] : listened) {
        for (const auto &[disc, seconds] : perDisc)
            totals[disc] += seconds;
    }
    return totals;
}

std::vector<DiscRow> discRows(const Discs &discs, const Listened &listened)
{
    const auto totals = secondsByDisc(listened);
    std::vector<DiscRow> rows;
    rows.reserve(discs.size());
    for (const auto &[id, record] : discs) {
        const auto total = totals.find(id);
        rows.push_back({&record, total == totals.end() ? 0 : total->second});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DiscRow &a, const DiscRow &b) { return a.seconds > b.seconds; });
    return rows;
}

std::string discDetail(const DiscRecord &record, std::int64_t seconds, TimePoint now)
{
    static constexpr const char *dot = " \u00B7 ";
    std::string text = duration(seconds);
    if (record.completions >= 1)
        text += dot + std::string("heard in full ") + std::to_string(record.completions) + "\u00D7";
    const std::size_t sittings = record.sessions.size();
    text += dot + std::to_string(sittings) + " sitting" + (sittings == 1 ? "" : "s");
    if (!record.lookups.empty())
        text += dot + std::to_string(record.lookups.size()) + " words";
    if (record.lastHeard)
        text += dot + std::string("last ") + friendly(*record.lastHeard, now);
    return text;
}

std::vector<WordSummary> wordSummaries(const LookupLog &log)
{
    std::vector<WordSummary> summaries;
    std::unordered_map<std::string_view, std::size_t> index;
    index.reserve(log.size());
    for (const LookupEvent &event : log) {
        const auto [it, added] = index.try_emplace(event.word, summaries.size());
        if (added) {
            summaries.push_back({event.word, 1, event.date});
            continue;
        }
        WordSummary &summary = summaries[it->second];
        ++summary.times;
        summary.last = std::max(summary.last, event.date);
    }
    const auto before = [](const WordSummary &a, const WordSummary &b) {
        return a.times != b.times ? a.times > b.times : a.last > b.last;
    };
    const std::size_t kept = std::min(summaries.size(), kWordRows);
    std::partial_sort(summaries.begin(), summaries.begin() + static_cast<std::ptrdiff_t>(kept), summaries.end(),
                      before);
    summaries.resize(kept);
    return summaries;
}

std::string wordDetail(const WordSummary &summary, TimePoint now)
{
    const std::string times = summary.times == 1 ? "once" : std::to_string(summary.times) + " times";
    return times + " \u00B7 last " + friendly(summary.last, now);
}

} // namespace harkwell
