/*
 * Turns frame counts, second counts and time points into the short texts the program shows. Frames
 * and seconds are plain integer arithmetic. Dates go through ICU in the process's default locale
 * and time zone. friendly and monthDay first ask daysBefore where the date falls against the
 * calendar day of `now`. They then either write a relative word or hand the date to localDate.
 * localDate builds a format from a skeleton and keeps it per thread. A failing ICU step gives an
 * empty string instead of a text.
 */
#include "common/TextFormat.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdio>
#include <map>
#include <memory>

namespace harkwell {

std::string clock(std::int64_t frames)
{
    // Zero and negative counts read as "0:00".
    const std::int64_t f = frames < 1 ? 0 : frames;
    char text[32];
    // Minutes are not wrapped at 60. For example, 3,175,200 frames give 3,175,200 / 2,646,000 = 1
    // minute, and (3,175,200 / 44,100) % 60 = 72 % 60 = 12 seconds, so the text is "1:12".
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(f / 2'646'000),
                  static_cast<long long>((f / 44'100) % 60));
    return text;
}

std::string duration(std::int64_t seconds)
{
    if (seconds < 1)
        return "0 min";
    if (seconds < 60)
        return "under a minute";
    if (seconds < 3'600)
        return std::to_string(seconds / 60) + " min";
    // For example, 3,725 seconds give 3,725 / 3,600 = 1 hour and (3,725 / 60) % 60 = 62 % 60 = 2
    // minutes, so the text is "1 h 2 min".
    return std::to_string(seconds / 3'600) + " h " + std::to_string((seconds / 60) % 60) + " min";
}

static UDate toUDate(TimePoint date)
{
    // ICU's UDate counts milliseconds since the Unix epoch as a double, so sub-millisecond parts
    // are dropped.
    return static_cast<UDate>(std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
}

static std::string utf8(const icu::UnicodeString &text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Days between the calendar days of `date` and `now` in the default time zone
// (0 = same day, 1 = `date` was yesterday, 2 = earlier); -1 for a day after today (a clock set
// back, a date from another machine) or when the calendar fails.
static int daysBefore(UDate date, UDate now, UErrorCode &status)
{
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(status));
    if (U_FAILURE(status))
        return -1;
    // `now` is floored to the start of its day in the default zone. The next day and the day
    // before are then found with calendar arithmetic, not by adding a fixed 24 hours, so day
    // boundaries stay right across daylight-saving changes.
    calendar->setTime(now, status);
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    const UDate todayStart = calendar->getTime(status);
    // The calendar now holds the start of tomorrow, and any date at or after it counts as a day
    // after today.
    calendar->add(UCAL_DATE, 1, status);
    if (date >= calendar->getTime(status))
        return -1;
    if (date >= todayStart)
        return 0;
    // Going two days back from the start of tomorrow gives the start of yesterday.
    calendar->add(UCAL_DATE, -2, status);
    if (date >= calendar->getTime(status))
        return 1;
    return 2;
}

std::string friendly(TimePoint date, TimePoint now)
{
    UErrorCode status = U_ZERO_ERROR;
    const UDate when = toUDate(date);
    // When the calendar fails, days is -1, and the date falls through to the weekday form below.
    const int days = daysBefore(when, toUDate(now), status);
    const icu::Locale locale = icu::Locale::getDefault();

    if (days == 0 || days == 1) {
        std::unique_ptr<icu::DateFormat> timeFormat(
            icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
        // A missing time formatter gives an empty string rather than a half-built text.
        if (!timeFormat)
            return {};
        icu::UnicodeString time;
        timeFormat->format(when, time);
        return (days == 0 ? "Today, " : "Yesterday, ") + utf8(time);
    }

    // This covers earlier days, days after today and a failed calendar: the weekday, the
    // abbreviated month and the day.
    return localDate(date, u"EEEEMMMd");
}

// The formats are costly to make, so each thread keeps those it made, by skeleton, locale and
// time zone.
std::string localDate(TimePoint date, std::u16string_view skeleton)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::getDefault();
    const icu::UnicodeString fields(skeleton.data(), int32_t(skeleton.size()));
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString zoneId;
    zone->getID(zoneId);
    // The key holds the locale and the zone ID, so a change of either default makes and caches a
    // new format instead of reusing a stale one.
    const std::string key = utf8(fields) + "|" + locale.getName() + "|" + utf8(zoneId);
    // Each thread has its own map, so no lock is needed. Entries live until the thread ends.
    thread_local std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>> formats;
    auto &format = formats[key];
    // When the build fails, the entry stays empty, so the next call with the same key tries again.
    if (!format) {
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, status));
        if (U_FAILURE(status))
            return {};
        const icu::UnicodeString pattern = generator->getBestPattern(fields, status);
        auto made = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
        if (U_FAILURE(status))
            return {};
        format = std::move(made);
    }
    icu::UnicodeString text;
    format->format(toUDate(date), text);
    return utf8(text);
}

std::string friendly(TimePoint date) { return friendly(date, std::chrono::system_clock::now()); }

std::string monthDay(TimePoint date, TimePoint now)
{
    UErrorCode status = U_ZERO_ERROR;
    const UDate when = toUDate(date);
    // Only "today" is told apart here. Yesterday and every other day, a calendar failure included,
    // get the month and day.
    if (daysBefore(when, toUDate(now), status) == 0)
        return "today";
    return localDate(date, u"MMMd");
}

} // namespace harkwell
