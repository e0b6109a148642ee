#pragma once

// Short texts for frames, seconds and dates, as the window, the statistics and the phone link
// show them.

#include "common/Time.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace harkwell {

// Frames as minutes and two-digit seconds ("1:12"); no hour field, so 90 minutes read "90:00".
std::string clock(std::int64_t frames);

// Seconds as "0 min", "under a minute", "N min" or "H h M min".
std::string duration(std::int64_t seconds);

// A date as "Today, <short time>", "Yesterday, <short time>", or else the weekday, abbreviated
// month and day in the current locale's arrangement ("Monday, Dec 15"). Uses the process's
// locale and time zone; `now` decides what today is.
std::string friendly(TimePoint date, TimePoint now);
std::string friendly(TimePoint date);

// A date in the current locale's arrangement of the fields an ICU skeleton names ("MMdd" gives
// "03/14" in US English, "EEEMMMd" gives "Mon, Mar 14"), in the process's time zone.
std::string localDate(TimePoint date, std::u16string_view skeleton);

// A date as "today" when it falls on the current day, else the abbreviated month and the day in
// the current locale's arrangement ("Dec 15"), with no year or time.
std::string monthDay(TimePoint date, TimePoint now);

} // namespace harkwell
