/*
 * Checks the text helpers. clock turns frames into minutes and seconds, duration turns seconds
 * into words, and friendly, localDate and monthDay name a time point relative to now. Those last
 * three use the ICU default locale and time zone. The Friendly fixture sets US English and Berlin
 * before each test and puts the zone back to UTC afterwards, so the tests that change those
 * defaults stay inside it.
 */
#include "common/TextFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace harkwell {
namespace {

TEST(Clock, FormatsMinutesAndTwoDigitSeconds)
{
    const struct {
        std::int64_t frames;
        const char *text;
    } cases[] = {
        {-5, "0:00"},           {0, "0:00"},         {44'099, "0:00"},
        {2'690'100, "1:01"},    {3'175'200, "1:12"}, {158'760'000, "60:00"},
        {238'140'000, "90:00"},
    };
    // clock floors to whole seconds of 44'100 frames and clamps negatives to 0:00: 2'690'100
    // frames is 61 s, shown as 1:01. Minutes never roll over into hours, so 238'140'000 frames is
    // 90:00.
    for (const auto &c : cases)
        EXPECT_EQ(clock(c.frames), c.text) << c.frames;
}

TEST(Duration, NamesMinutesAndHours)
{
    const struct {
        std::int64_t seconds;
        const char *text;
    } cases[] = {
        {-3, "0 min"}, {0, "0 min"},      {1, "under a minute"}, {59, "under a minute"},
        {60, "1 min"}, {3'599, "59 min"}, {3'600, "1 h 0 min"},  {7'260, "2 h 1 min"},
    };
    // Zero and negative give 0 min, 1 to 59 seconds read "under a minute", and from 3'600 on the
    // hours come first with the minutes left over: 7'260 is 2 h 1 min.
    for (const auto &c : cases)
        EXPECT_EQ(duration(c.seconds), c.text) << c.seconds;
}

class Friendly : public ::testing::Test {
protected:
    void SetUp() override
    {
        icu::Locale::setDefault(icu::Locale::getUS(), status_);
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Europe/Berlin"));
    }
    // Only the zone is reset here; the locale a test changed stays until the next SetUp sets US
    // again.
    void TearDown() override { icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC")); }

    // A local Berlin time in December (UTC+1).
    static TimePoint berlin(int day, int hour, int minute)
    {
        // The instant is built in UTC with timegm, one hour behind Berlin's December wall clock.
        // Hour 0 gives tm_hour -1, which timegm carries back into the previous day.
        std::tm utc{};
        utc.tm_year = 2025 - 1900;
        utc.tm_mon = 11;
        utc.tm_mday = day;
        utc.tm_hour = hour - 1;
        utc.tm_min = minute;
        return std::chrono::system_clock::from_time_t(timegm(&utc));
    }

    UErrorCode status_ = U_ZERO_ERROR;
};

TEST_F(Friendly, TodayAndYesterdayCarryTheShortTime)
{
    // Half past midnight local time, so 23:59 on the 15th is already yesterday though it is under
    // an hour earlier.
    const TimePoint now = berlin(16, 0, 30); // just after local midnight
    EXPECT_EQ(friendly(berlin(16, 0, 5), now), "Today, 12:05\u202fAM");
    EXPECT_EQ(friendly(berlin(15, 23, 59), now), "Yesterday, 11:59\u202fPM");
    EXPECT_EQ(friendly(berlin(15, 0, 0), now), "Yesterday, 12:00\u202fAM");
}

TEST_F(Friendly, OtherDaysShowWeekdayMonthAndDay)
{
    const TimePoint now = berlin(17, 12, 0);
    // Days before yesterday drop the time and show the weekday with the short month and day.
    EXPECT_EQ(friendly(berlin(15, 21, 0), now), "Monday, Dec 15");
    EXPECT_EQ(friendly(berlin(14, 23, 59), now), "Sunday, Dec 14");
    // Later today is today; from tomorrow on (a clock set back, another machine's date) it is not.
    EXPECT_EQ(friendly(berlin(17, 23, 59), now), "Today, 11:59\u202fPM");
    EXPECT_EQ(friendly(berlin(18, 0, 0), now), "Thursday, Dec 18");
    EXPECT_EQ(friendly(berlin(24, 9, 0), now), "Wednesday, Dec 24");
}

TEST_F(Friendly, LocalDatesFollowAChangeOfTimeZoneAndLocale)
{
    // 23:30 UTC is already the next day in Berlin; the formatter made for the first date is
    // kept, so it must take up the zone and the locale in force at each call.
    const TimePoint lateEvening = berlin(15, 0, 30);
    EXPECT_EQ(localDate(lateEvening, u"MMdd"), "12/15");
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
    EXPECT_EQ(localDate(lateEvening, u"MMdd"), "12/14");
    icu::Locale::setDefault(icu::Locale::getGermany(), status_);
    // The German locale brings German names and puts the day before the month.
    EXPECT_EQ(localDate(lateEvening, u"EEEMMMd"), "So., 14. Dez.");
    icu::Locale::setDefault(icu::Locale::getUS(), status_);
    EXPECT_EQ(localDate(lateEvening, u"EEEMMMd"), "Sun, Dec 14");
}

TEST_F(Friendly, MonthDayIsTodayOrTheShortDateInTheLocalesOrder)
{
    const TimePoint now = berlin(16, 0, 30);
    // Only today gets a word; yesterday already shows as a short date.
    EXPECT_EQ(monthDay(berlin(16, 0, 5), now), "today");
    EXPECT_EQ(monthDay(berlin(15, 23, 59), now), "Dec 15");
    icu::Locale::setDefault(icu::Locale::getGermany(), status_);
    EXPECT_EQ(monthDay(berlin(15, 23, 59), now), "15. Dez.");
}

} // namespace
} // namespace harkwell
