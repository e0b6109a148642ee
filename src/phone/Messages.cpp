/*
 * Turns the library's records into the wire structures sent to a phone. describe gives a sitting's
 * glyph and detail line, and wireHistory uses it for the most recent sittings. wireDisc and
 * wireWords copy disc, track and word fields. wireStats totals the listening seconds for today,
 * the last seven days and all time, adds the streak from streak(), and copies the per-day and
 * per-disc figures.
 */
#include "phone/Messages.h"

#include "common/TextFormat.h"
#include "disc/Disc.h"
#include "library/DayFormat.h"
#include "library/Library.h"
#include "stats/StatRules.h"
#include "transcription/Word.h"

#include <algorithm>
#include <set>

namespace harkwell {

SittingText describe(const DiscRecord &record, const ListenSession &session)
{
    std::string words;
    // The lookup count is added only when at least one word was looked up: 1 gives " · 1 word
    // looked up", and 3 gives " · 3 words looked up".
    if (session.lookups >= 1)
        words = " · " + std::to_string(session.lookups) + " word" + (session.lookups == 1 ? "" : "s") + " looked up";
    const std::string device = session.device ? " · on " + *session.device : "";
    SittingText text;
    switch (session.outcome) {
    case Outcome::listening:
        text = {"▸", "Started at " + record.place(session.startFrame) + " · listening now"};
        break;
    case Outcome::stopped:
        text = {"◐", "Stopped at " + record.place(session.endFrame)};
        break;
    case Outcome::finished:
        text = {"●", "Heard to the end"};
        break;
    case Outcome::ejected:
        text = {"◐", "Stopped at " + record.place(session.endFrame) + " · disc ejected"};
        break;
    }
    // The device and lookup parts follow the outcome's text for every outcome, for example "Heard
    // to the end · on <device> · 2 words looked up".
    text.detail += device + words;
    return text;
}

std::vector<WireSitting> wireHistory(const DiscRecord &record, TimePoint now)
{
    std::vector<WireSitting> history;
    // Walks the sessions from the back, so the last stored comes first, and stops once
    // kSittingsSent have been taken.
    for (auto it = record.sessions.rbegin(); it != record.sessions.rend() && history.size() < phone::kSittingsSent;
         ++it) {
        SittingText text = describe(record, *it);
        // The last field marks the sitting that is still in progress.
        history.push_back({it->id.text(), std::move(text.glyph), friendly(it->start, now), std::move(text.detail),
                           it->outcome == Outcome::listening});
    }
    return history;
}

WireDisc wireDisc(const DiscVolume &volume, const DiscRecord &record)
{
    WireDisc disc{volume.id, volume.title, volume.totalFrames(), {}, record.completions};
    for (const TrackInfo &track : volume.tracks)
        disc.tracks.push_back({track.number, track.title, track.byteStart / 4, track.byteCount / 4});
    return disc;
}

std::vector<WireWord> wireWords(const std::vector<Word> &words)
{
    std::vector<WireWord> out;
    out.reserve(words.size());
    for (const Word &word : words)
        out.push_back({word.text, word.start, word.end});
    return out;
}

std::int64_t streak(const std::vector<DayStat> &days, std::string_view today)
{
    // Holds day numbers in a set, so duplicates and input order do not matter. Days under
    // kStreakSeconds, or whose ids do not parse, are left out.
    std::set<std::int64_t> listened;
    for (const DayStat &day : days) {
        if (day.seconds >= phone::kStreakSeconds) {
            if (const auto number = StatRules::dayNumber(day.id))
                listened.insert(*number);
        }
    }
    const auto todayNumber = StatRules::dayNumber(today);
    if (!todayNumber)
        return 0;
    // Today may simply not have begun: a streak may end yesterday.
    std::int64_t day = listened.contains(*todayNumber) ? *todayNumber : *todayNumber - 1;
    std::int64_t count = 0;
    // If today is day 100 with no listening, and days 99, 98 and 96 qualify, counting starts at 99
    // and stops at 97, which gives 2.
    while (listened.contains(day)) {
        ++count;
        --day;
    }
    return count;
}

WireStats wireStats(const Library &library, TimePoint now)
{
    const std::vector<DayStat> days = library.days();
    const std::string today = dayFormat::key(now);
    // Today and the six days before it form the week. If today's key does not parse, weekStart
    // becomes -6.
    const std::int64_t weekStart = StatRules::dayNumber(today).value_or(0) - 6;

    WireStats stats;
    for (const DayStat &day : days) {
        if (day.id == today)
            stats.today = day.seconds;
        // A day whose id does not parse gets weekStart - 1, so it is left out of the week but
        // still counts toward all.
        if (StatRules::dayNumber(day.id).value_or(weekStart - 1) >= weekStart)
            stats.week += day.seconds;
        stats.all += day.seconds;
    }
    stats.words = static_cast<std::int64_t>(library.lookupLog().size());
    stats.streak = streak(days, today);
    // Sends at most kDaysSent days, taken from the front of days in Library::days() order.
    for (std::size_t i = 0; i < days.size() && i < phone::kDaysSent; ++i) {
        WireDay day{days[i].id, days[i].seconds, days[i].words, {}};
        for (const DayStat::Disc &disc : days[i].discs)
            day.discs.push_back({disc.title, disc.seconds});
        stats.days.push_back(std::move(day));
    }
    for (const auto &[id, record] : library.discs()) {
        stats.discs.push_back({id, record.title, library.secondsForDisc(id), record.completions,
                               static_cast<std::int64_t>(record.sessions.size()),
                               static_cast<std::int64_t>(record.lookups.size())});
    }
    // Lists the most-listened discs first, and stable_sort keeps the library's order among ties.
    std::stable_sort(stats.discs.begin(), stats.discs.end(),
                     [](const WireDiscStat &a, const WireDiscStat &b) { return a.seconds > b.seconds; });
    stats.minutes = library.minutesByDay();
    stats.completed = library.completionsByDay();
    stats.cleared = library.wordsByDay();
    return stats;
}

} // namespace harkwell
