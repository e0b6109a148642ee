#include "model/DayWatch.h"

#include "library/LibraryFile.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <ctime>

namespace harkwell {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

TimePoint at(const char *text) { return *isoDateFromText(text); }

// The local time zone for the life of the object, UTC again after it.
struct Zone {
    explicit Zone(const char *name)
    {
        setenv("TZ", name, 1);
        tzset();
    }
    ~Zone()
    {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

TEST(UntilMidnight, CountsTheLocalDaysOwnLength)
{
    const struct {
        const char *zone;
        TimePoint now;
        milliseconds wait;
    } cases[] = {
        {"UTC", at("2025-01-14T23:59:59Z") + 500ms, 500ms},
        {"UTC", at("2025-01-15T00:00:00Z"), 24h},             // at midnight: the next one
        {"UTC", at("2025-01-14T23:59:59Z") + 999'999us, 1ms}, // rounded up, never early
        {"Europe/Berlin", at("2025-01-14T23:00:00Z"), 24h},
        {"Europe/Berlin", at("2025-03-29T23:00:00Z"), 23h},         // spring forward: 23 hours
        {"Europe/Berlin", at("2025-03-30T12:00:00Z"), 10h},         // 14:00 summer time
        {"Europe/Berlin", at("2025-10-25T22:00:00Z"), 25h},         // fall back: 25 hours
        {"Europe/Berlin", at("2025-10-26T00:30:00Z"), 22h + 30min}, // 02:30, before the clocks go back
        {"America/New_York", at("2025-03-09T05:00:00Z"), 23h},
        {"America/New_York", at("2025-11-02T04:00:00Z"), 25h},
        {"America/New_York", at("2025-11-03T04:59:59Z"), 1s},  // 23:59:59 the evening after
        {"America/Santiago", at("2024-09-07T12:00:00Z"), 16h}, // midnight skipped: the day begins at 01:00
    };
    for (const auto &c : cases) {
        const Zone zone(c.zone);
        EXPECT_EQ(untilMidnight(c.now), c.wait)
            << c.zone << " " << duration_cast<seconds>(c.now.time_since_epoch()).count();
    }
}

TEST(DayWatch, AnnouncesTheNewDayOnceTheClockHasPassedMidnight)
{
    TimePoint clock = at("2025-01-14T23:59:59Z") + 950ms;
    DayWatch watch([&] { return clock; });
    QSignalSpy changed(&watch, &DayWatch::dayChanged);
    // The timer wakes after 50 ms, early as far as this clock goes, which stands still: no new
    // day, and it goes back to sleep until the midnight still ahead.
    EXPECT_FALSE(changed.wait(300));

    clock += 1s;
    ASSERT_TRUE(changed.wait(10'000));
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
} // namespace harkwell
