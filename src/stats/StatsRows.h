#pragma once

// The lists of the statistics page: every disc with what was heard of it, and the words looked
// up, most often first.

#include "common/Time.h"
#include "library/Records.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace harkwell {

// The minutes of at least this many days make the charts worth showing.
inline constexpr std::size_t kDaysForCharts = 3;
// At most this many words are listed.
inline constexpr std::size_t kWordRows = 200;

// Whole seconds listened to each disc, all days together (one walk of the listened days).
std::map<std::string, std::int64_t> secondsByDisc(const Listened &listened);

// What a disc's row shows, kept apart from the library's records.
struct DiscRow {
    std::string title;
    std::int64_t seconds = 0; // heard, all days together
    std::int64_t completions = 0;
    std::size_t sittings = 0;
    std::size_t words = 0;
    std::optional<TimePoint> lastHeard;
};
// Every disc, also those never heard, most seconds first.
std::vector<DiscRow> discRows(const Discs &discs, const Listened &listened);

// "1 h 0 min · heard in full 2× · 3 sittings · 4 words · last <friendly date>": the parts that apply.
std::string discDetail(const DiscRow &row, TimePoint now);

struct WordSummary {
    std::string word;
    std::int64_t times = 0;
    TimePoint last;
};
// One summary per word of the log, most looked up first, then the newest first; the first 200.
std::vector<WordSummary> wordSummaries(const LookupLog &log);
// How many words wordSummaries() gives, found without counting them all.
std::size_t wordRowCount(const LookupLog &log);

// "once · last <friendly date>" or "3 times · last <friendly date>".
std::string wordDetail(const WordSummary &summary, TimePoint now);

} // namespace harkwell
