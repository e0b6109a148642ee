#pragma once

// Day keys: a date as "yyyy-MM-dd" in the local time zone, Gregorian calendar, fixed digits
// whatever the user's locale. Every per-day figure of the library is filed under one.

#include "common/Time.h"

#include <optional>
#include <string>
#include <string_view>

namespace harkwell::dayFormat {

// The local day that holds the instant.
std::string key(TimePoint date);

// Whether the text is the key of a day whose every instant a TimePoint holds (holdsYear()).
bool isKey(std::string_view key);

// The first instant of that local day; nothing when isKey() does not hold.
std::optional<TimePoint> start(std::string_view key);

// The first instant of the local day after the one that holds the instant: the next local
// midnight, or the first instant after it where a clock change skips midnight.
TimePoint nextStart(TimePoint date);

// key() for many instants in a row. It remembers the bounds of the last local day it met and
// answers instants inside it without asking the time zone again; a day with a daylight-saving
// change (23 or 25 hours long) is never remembered.
class Keys {
public:
    const std::string &operator()(TimePoint date);

private:
    TimePoint from_{};
    TimePoint until_{};
    std::string key_;
};

} // namespace harkwell::dayFormat
