#pragma once

// The sidebar's texts as plain functions: the disc header's counts line, the rows of the track
// list, and the entries of the library list with their status, summary and day lines.

#include "common/Time.h"
#include "library/Records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace harkwell {

struct DiscVolume;

// "once" for 1, else "N times".
std::string timesText(std::int64_t count);

// "12 tracks · 71:05", with " · heard in full …" once the disc was heard to the end.
std::string countsLine(std::size_t tracks, std::int64_t totalFrames, std::int64_t completions);

struct TrackRowText {
    std::string glyph; // "▸" for the track under the playhead, else its number
    std::string title;
    std::string trailing; // the track's length
    bool highlighted = false;
    bool dimmed = false;
    bool operator==(const TrackRowText &) const = default;
};

// One row per track of the disc; `current` is the index of the track under the playhead.
std::vector<TrackRowText> trackRows(const DiscVolume &volume, std::size_t current);

// The date a library entry is sorted and shown by: last heard, else first seen.
TimePoint libraryDate(const DiscRecord &record);

// The remembered discs newest first; records of equal dates keep the map's order.
std::vector<const DiscRecord *> libraryOrder(const Discs &discs);

// "Done", "Not started", "under a minute left" or "N min left" at position `position`.
std::string libraryStatus(std::int64_t position, std::int64_t totalFrames, std::int64_t completions);

// The first line of an open entry: completions, the stored stopping place, the sittings and
// the words looked up, joined by " · ".
std::string librarySummary(const DiscRecord &record);

// One line per day the disc was listened to, newest first: the date, the minutes, and the
// phones that held some of that day's sittings.
std::vector<std::string> libraryDayLines(const DiscRecord &record, const Listened &listened);

// A date as its two-digit month and day in the user's locale ("03/14" in US English).
std::string monthAndDay(TimePoint date);

// A date as abbreviated weekday, month and day in the user's locale ("Mon, Mar 14").
std::string weekdayMonthDay(TimePoint date);

} // namespace harkwell
