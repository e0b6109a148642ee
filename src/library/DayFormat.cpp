#include "library/DayFormat.h"

#include <cstdio>
#include <ctime>

namespace harkwell::dayFormat {

static std::tm localParts(TimePoint date)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(date));
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
}

// "%04d-%02d-%02d", written digit by digit: the statistics make a key for every day of years of
// history, and snprintf takes longer than everything else they do for a day.
static std::string keyOf(const std::tm &parts)
{
    const int year = parts.tm_year + 1900;
    if (year < 0 || year > 9999) {
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, parts.tm_mon + 1, parts.tm_mday);
        return text;
    }
    const auto digit = [](int value) { return static_cast<char>('0' + value % 10); };
    const int month = parts.tm_mon + 1;
    const int day = parts.tm_mday;
    return {
        digit(year / 1000), digit(year / 100), digit(year / 10), digit(year), '-', digit(month / 10), digit(month), '-',
        digit(day / 10),    digit(day)};
}

// Local midnight of a civil day; mktime normalises an overflowing day into the next month, and
// a midnight that a clock change skips moves to the first instant that exists.
static TimePoint localMidnight(int year, int month, int day)
{
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(mktime(&parts));
}

std::string key(TimePoint date) { return keyOf(localParts(date)); }

static long offsetAt(std::time_t t)
{
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts.tm_gmtoff;
}

// Local midnight as an instant, found from the zone's offsets at and around it. mktime would
// answer too, but it looks at the zone file on the disk on every call.
static TimePoint midnight(std::int64_t days)
{
    const std::time_t local = static_cast<std::time_t>(days) * 86'400;
    const std::time_t first = local - offsetAt(local);
    const std::time_t second = local - offsetAt(first);
    if (offsetAt(second) == local - second)
        return std::chrono::system_clock::from_time_t(second);
    const auto civil = std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{days}}};
    return localMidnight(static_cast<int>(civil.year()), static_cast<int>(static_cast<unsigned>(civil.month())),
                         static_cast<int>(static_cast<unsigned>(civil.day())));
}

static bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

static int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

// The civil date of a key in the form yyyy-MM-dd (fixed digits); nothing for any other text.
static std::optional<std::chrono::year_month_day> civil(std::string_view key)
{
    if (key.size() != 10 || key[4] != '-' || key[7] != '-')
        return std::nullopt;
    int parts[3] = {};
    const std::pair<std::size_t, std::size_t> fields[3] = {{0, 4}, {5, 2}, {8, 2}};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t at = fields[i].first; at < fields[i].first + fields[i].second; ++at) {
            if (key[at] < '0' || key[at] > '9')
                return std::nullopt;
            parts[i] = parts[i] * 10 + (key[at] - '0');
        }
    }
    const auto [year, month, day] = parts;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return std::nullopt;
    return std::chrono::year{year} / month / day;
}

bool isKey(std::string_view key)
{
    const auto date = civil(key);
    return date && holdsYear(static_cast<int>(date->year()));
}

std::optional<TimePoint> start(std::string_view key)
{
    if (!isKey(key))
        return std::nullopt;
    using namespace std::chrono;
    return midnight(sys_days{*civil(key)}.time_since_epoch().count());
}

TimePoint nextStart(TimePoint date)
{
    using namespace std::chrono;
    const std::tm parts = localParts(date);
    const year_month_day day{year{parts.tm_year + 1900}, month{static_cast<unsigned>(parts.tm_mon + 1)},
                             std::chrono::day{static_cast<unsigned>(parts.tm_mday)}};
    return midnight(sys_days{day}.time_since_epoch().count() + 1);
}

const std::string &Keys::operator()(TimePoint date)
{
    if (date >= from_ && date < until_)
        return key_;
    const std::tm parts = localParts(date);
    key_ = keyOf(parts);
    // The day's bounds, 24 h apart, hold only when the zone's offset is the same at both ends as
    // at the instant; on a day with a clock change nothing is remembered and every instant is
    // looked up on its own.
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(date));
    const std::time_t from = t - (parts.tm_hour * 3'600 + parts.tm_min * 60 + parts.tm_sec);
    const std::time_t until = from + 86'400;
    if (offsetAt(from) == parts.tm_gmtoff && offsetAt(until - 1) == parts.tm_gmtoff) {
        from_ = std::chrono::system_clock::from_time_t(from);
        until_ = std::chrono::system_clock::from_time_t(until);
    } else {
        from_ = until_ = TimePoint{};
    }
    return key_;
}

} // namespace harkwell::dayFormat
