/*
 * Turns disc and library records into the sidebar's display strings and row data. Each function is
 * pure: it reads only its arguments and, for dates, the locale-formatting helpers. libraryOrder
 * and the library list both rely on libraryDate, so the order and the shown date come from the
 * same value. libraryDayLines matches the day keys in Listened against the keys that
 * dayFormat::Keys gives each session's start, which ties a day's phones to that day.
 */
#include "ui/ListRules.h"

#include "common/Frames.h"
#include "common/TextFormat.h"
#include "disc/Disc.h"
#include "library/DayFormat.h"

#include <algorithm>
#include <set>

namespace harkwell {

namespace {

// One minute expressed in frames, the unit of positions and lengths.
constexpr std::int64_t kMinute = 60 * kFramesPerSecond;

std::string joined(const std::vector<std::string> &parts, const std::string &separator)
{
    std::string out;
    for (const std::string &part : parts) {
        // The separator goes only between parts, so an empty list gives an empty string.
        if (!out.empty())
            out += separator;
        out += part;
    }
    return out;
}

} // namespace

// A count of 0 gives "0 times".
std::string timesText(std::int64_t count) { return count == 1 ? "once" : std::to_string(count) + " times"; }

std::string countsLine(std::size_t tracks, std::int64_t totalFrames, std::int64_t completions)
{
    std::string line = std::to_string(tracks) + " tracks \u00b7 " + clock(totalFrames);
    if (completions >= 1)
        line += " \u00b7 heard in full " + timesText(completions);
    return line;
}

std::vector<TrackRowText> trackRows(const DiscVolume &volume, std::size_t current)
{
    std::vector<TrackRowText> rows;
    rows.reserve(volume.tracks.size());
    for (std::size_t i = 0; i < volume.tracks.size(); ++i) {
        const TrackInfo &track = volume.tracks[i];
        // Tracks before `current` are dimmed; if `current` is past the last track, nothing is
        // highlighted and every row is dimmed.
        rows.push_back({i == current ? "\u25b8" : std::to_string(track.number), track.title,
                        clock(track.frameCount()), i == current, i < current});
    }
    return rows;
}

TimePoint libraryDate(const DiscRecord &record) { return record.lastHeard.value_or(record.firstSeen); }

std::vector<const DiscRecord *> libraryOrder(const Discs &discs)
{
    std::vector<const DiscRecord *> order;
    order.reserve(discs.size());
    for (const auto &[id, record] : discs)
        order.push_back(&record);
    // The greater-than comparison puts later dates first; the stable sort keeps map order among
    // equal dates.
    std::stable_sort(order.begin(), order.end(),
                     [](const DiscRecord *a, const DiscRecord *b) { return libraryDate(*a) > libraryDate(*b); });
    return order;
}

std::string libraryStatus(std::int64_t position, std::int64_t totalFrames, std::int64_t completions)
{
    // A position of 0 or below counts as not in progress, and completions alone decide between the
    // two texts.
    if (position <= 0)
        return completions > 0 ? "Done" : "Not started";
    const std::int64_t left = totalFrames - position;
    // A negative remainder, when the position is past the total, also falls here. A remainder of
    // 150 seconds gives "2 min left", because the division truncates.
    if (left < kMinute)
        return "under a minute left";
    return std::to_string(left / kMinute) + " min left";
}

std::string librarySummary(const DiscRecord &record)
{
    std::vector<std::string> parts;
    if (record.completions >= 1)
        parts.push_back("Heard in full " + timesText(record.completions));
    if (record.position >= 1)
        parts.push_back("stopped at " + record.place(record.position));
    const std::size_t sittings = record.sessions.size();
    // The sittings count is always present, so a record with no sessions reads "0 sittings".
    parts.push_back(std::to_string(sittings) + " sitting" + (sittings == 1 ? "" : "s"));
    if (!record.lookups.empty())
        parts.push_back(std::to_string(record.lookups.size()) + " words looked up");
    return joined(parts, " \u00b7 ");
}

std::vector<std::string> libraryDayLines(const DiscRecord &record, const Listened &listened)
{
    std::vector<std::pair<std::string, std::int64_t>> days;
    for (const auto &[day, discs] : listened) {
        if (const auto it = discs.find(record.id); it != discs.end())
            days.emplace_back(day, it->second);
    }
    // Days are ordered by comparing their key strings in descending order.
    std::sort(days.begin(), days.end(), [](const auto &a, const auto &b) { return a.first > b.first; });

    std::vector<std::string> lines;
    dayFormat::Keys keyOf;
    for (const auto &[day, seconds] : days) {
        std::vector<std::string> parts;
        const std::optional<TimePoint> date = dayFormat::start(day);
        // A key that dayFormat cannot parse is shown as it stands.
        parts.push_back(date ? weekdayMonthDay(*date) : day);
        // Any nonzero time under a minute shows as "1 min"; 150 seconds gives "2 min".
        parts.push_back(std::to_string(seconds < 60 ? 1 : seconds / 60) + " min");
        std::set<std::string> phones;
        for (const ListenSession &session : record.sessions) {
            // The set drops duplicate phone names and lists them sorted.
            if (session.device && keyOf(session.start) == day)
                phones.insert(*session.device);
        }
        if (!phones.empty())
            parts.push_back("partly on " + joined({phones.begin(), phones.end()}, ", "));
        lines.push_back(joined(parts, " \u00b7 "));
    }
    return lines;
}

std::string monthAndDay(TimePoint date) { return localDate(date, u"MMdd"); }

std::string weekdayMonthDay(TimePoint date) { return localDate(date, u"EEEMMMd"); }

} // namespace harkwell
