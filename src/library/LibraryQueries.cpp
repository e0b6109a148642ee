// The statistics queries of the library: read-only walks over the stored records.

#include "library/DayFormat.h"
#include "library/Library.h"

#include <algorithm>
#include <cmath>
#include <ranges>

namespace harkwell {

// Adds 1 under the day key of each instant. Fastest in time order, where instants of one day
// follow each other and each day is looked up in the time zone once; any order is counted right.
template <class Dates, class Counts> static void countByDay(const Dates &dates, Counts &counts)
{
    // `keys` turns instants into day keys. The loop only compares a key with the previous one, so
    // runs of the same day reuse one map entry.
    dayFormat::Keys keys;
    std::string lastDay;
    // The pointer into `counts` stays valid while new days are added, since map nodes never move
    // on insertion. It is null only before the first instant.
    typename Counts::mapped_type *count = nullptr;
    for (const TimePoint date : dates) {
        const std::string &day = keys(date);
        if (!count || day != lastDay) {
            lastDay = day;
            count = &counts[day];
        }
        *count += 1;
    }
}

static std::map<std::string, std::int64_t> lookupsPerDay(const LookupLog &log)
{
    std::map<std::string, std::int64_t> counts;
    countByDay(log | std::views::transform(&LookupEvent::date), counts); // the log is oldest first
    return counts;
}

std::vector<DayStat> Library::days() const
{
    // Days with listening, days with lookups, or both are merged into one list. After sorting in
    // descending key order, unique drops the keys that appear in both sources.
    const auto words = lookupsPerDay(lookupLog_);
    std::vector<std::string> keys;
    keys.reserve(listened_.size() + words.size());
    for (const auto &[day, perDisc] : listened_)
        keys.push_back(day);
    for (const auto &[day, count] : words)
        keys.push_back(day);
    std::sort(keys.begin(), keys.end(), std::greater<>());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    std::vector<DayStat> out;
    out.reserve(keys.size());
    for (const auto &key : keys) {
        const auto date = dayFormat::start(key);
        // A key that dayFormat::start cannot place is skipped, so that day does not appear.
        if (!date)
            continue;
        DayStat day{key, *date, 0, {}, 0};
        if (const auto listened = listened_.find(key); listened != listened_.end()) {
            for (const auto &[disc, seconds] : listened->second) {
                const auto record = discs_.find(disc);
                // Seconds filed under a disc id with no record still count, listed as "Unknown
                // disc".
                day.discs.push_back({record != discs_.end() ? record->second.title : "Unknown disc", seconds});
                day.seconds += seconds;
            }
        }
        // A stable sort, so discs with equal seconds keep the order in which the day's map yields
        // them.
        std::stable_sort(day.discs.begin(), day.discs.end(),
                         [](const DayStat::Disc &a, const DayStat::Disc &b) { return a.seconds > b.seconds; });
        if (const auto count = words.find(key); count != words.end())
            day.words = count->second;
        out.push_back(std::move(day));
    }
    return out;
}

DayValues Library::minutesByDay() const
{
    DayValues out;
    for (const auto &[day, perDisc] : listened_) {
        std::int64_t seconds = 0;
        for (const auto &[disc, s] : perDisc)
            seconds += s;
        // Minutes to one decimal: 125 s / 6 = 20.83, rounded to 21, then /10 gives 2.1. Days under
        // 3 seconds round to 0 and are left out.
        const double minutes = std::round(static_cast<double>(seconds) / 6.0) / 10.0;
        if (minutes > 0)
            out.emplace_hint(out.end(), day, minutes);
    }
    return out;
}

DayValues Library::completionsByDay() const
{
    std::vector<TimePoint> ends;
    for (const auto &[id, disc] : discs_) {
        for (const auto &session : disc.sessions) {
            // Only finished sessions count, on the day their end falls.
            if (session.outcome == Outcome::finished)
                ends.push_back(session.end);
        }
    }
    // Sorting puts the ends in time order, the order countByDay handles fastest.
    std::sort(ends.begin(), ends.end());
    DayValues out;
    countByDay(ends, out);
    return out;
}

DayValues Library::wordsByDay() const
{
    DayValues out;
    countByDay(lookupLog_ | std::views::transform(&LookupEvent::date), out); // the log is oldest first
    return out;
}

std::int64_t Library::secondsForDisc(const std::string &disc) const
{
    std::int64_t total = 0;
    // Adds the disc's seconds across every day; the result is 0 for a disc never heard.
    for (const auto &[day, perDisc] : listened_) {
        if (const auto it = perDisc.find(disc); it != perDisc.end())
            total += it->second;
    }
    return total;
}

} // namespace harkwell
