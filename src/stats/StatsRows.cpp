/*
 * Builds the rows of the statistics lists. Disc rows join each record in discs with its seconds,
 * summed over all days by secondsByDisc, and sort them by those seconds; discDetail turns a row
 * into one line of text. wordSummaries tallies the lookup log in one pass through a hash table of
 * its own and keeps the most frequent words. wordRowCount gives the same number of rows without
 * tallying.
 */
#include "stats/StatsRows.h"

#include "common/TextFormat.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <unordered_set>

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
        // A disc missing from listened gets 0 seconds; its sittings and words are the sizes of its
        // sessions and lookups.
        rows.push_back({record.title, total == totals.end() ? 0 : total->second, record.completions,
                        record.sessions.size(), record.lookups.size(), record.lastHeard});
    }
    // The sort is stable, so discs with equal seconds keep their order in discs.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DiscRow &a, const DiscRow &b) { return a.seconds > b.seconds; });
    return rows;
}

std::string discDetail(const DiscRow &row, TimePoint now)
{
    static constexpr const char *dot = " \u00B7 ";
    std::string text = duration(row.seconds);
    // The completions part shows only from one on and the words part only above zero. The sittings
    // part always shows, as "1 sitting" but "0 sittings".
    if (row.completions >= 1)
        text += dot + std::string("heard in full ") + std::to_string(row.completions) + "\u00D7";
    text += dot + std::to_string(row.sittings) + " sitting" + (row.sittings == 1 ? "" : "s");
    if (row.words > 0)
        text += dot + std::to_string(row.words) + " words";
    if (row.lastHeard)
        text += dot + std::string("last ") + friendly(*row.lastHeard, now);
    return text;
}

std::vector<WordSummary> wordSummaries(const LookupLog &log)
{
    // Counted under views of the log's words, so that only the words kept are copied.
    struct Tally {
        std::string_view word;
        std::int64_t times = 0;
        TimePoint last;
    };
    std::vector<Tally> tallies;
    tallies.reserve(log.size());
    // An open-addressed table of tally indices by word, at most half full: a ten-year log holds
    // some 150,000 distinct words, and a node per word would cost more than the counting.
    std::size_t capacity = 16;
    // Capacity is a power of two at least twice the event count. The mask then replaces a modulo,
    // and an empty slot always remains to end a probe.
    while (capacity < 2 * log.size())
        capacity *= 2;
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> slots(capacity, none);
    const std::hash<std::string_view> hash;
    for (const LookupEvent &event : log) {
        std::size_t slot = hash(event.word) & (capacity - 1);
        // Linear probing: moves on until it finds an empty slot or the slot of the same word.
        while (slots[slot] != none && tallies[slots[slot]].word != event.word)
            slot = (slot + 1) & (capacity - 1);
        if (slots[slot] == none) {
            slots[slot] = tallies.size();
            tallies.push_back({event.word, 1, event.date});
            continue;
        }
        Tally &tally = tallies[slots[slot]];
        ++tally.times;
        tally.last = std::max(tally.last, event.date);
    }
    const auto before = [](const Tally &a, const Tally &b) {
        return a.times != b.times ? a.times > b.times : a.last > b.last;
    };
    // Only the first kept tallies are put in order: more lookups first, then the later last
    // lookup.
    const auto kept = static_cast<std::ptrdiff_t>(std::min(tallies.size(), kWordRows));
    std::partial_sort(tallies.begin(), tallies.begin() + kept, tallies.end(), before);

    std::vector<WordSummary> summaries;
    summaries.reserve(static_cast<std::size_t>(kept));
    for (auto it = tallies.begin(); it != tallies.begin() + kept; ++it)
        summaries.push_back({std::string(it->word), it->times, it->last});
    return summaries;
}

std::size_t wordRowCount(const LookupLog &log)
{
    std::unordered_set<std::string_view> seen;
    for (const LookupEvent &event : log) {
        // Stopping at kWordRows distinct words gives the smaller of that and the distinct count,
        // the same number wordSummaries keeps.
        if (seen.insert(event.word).second && seen.size() == kWordRows)
            break;
    }
    return seen.size();
}

std::string wordDetail(const WordSummary &summary, TimePoint now)
{
    const std::string times = summary.times == 1 ? "once" : std::to_string(summary.times) + " times";
    return times + " \u00B7 last " + friendly(summary.last, now);
}

} // namespace harkwell
