/*
 * Tells when the local day changes. The constructor records today's key and arms a single-shot
 * precise timer. Each check first re-arms the timer, for the next midnight or an hour ahead,
 * whichever is sooner. dayChanged is emitted only when the new key differs from the one last seen.
 */
#include "model/DayWatch.h"

#include "library/DayFormat.h"

#include <ctime>

namespace harkwell {

namespace {

constexpr std::chrono::milliseconds kLongestSleep = std::chrono::hours(1);

// Today's key in the time zone the system has now, which may have changed while running.
std::string today(TimePoint now)
{
    // tzset makes the C library reread the time zone, so a zone change while running shows up in
    // the key.
    tzset();
    return dayFormat::key(now);
}

} // namespace

std::chrono::milliseconds untilMidnight(TimePoint now)
{
    return std::chrono::ceil<std::chrono::milliseconds>(dayFormat::nextStart(now) - now);
}

DayWatch::DayWatch(std::function<TimePoint()> now, QObject *parent) : QObject(parent), now_(std::move(now))
{
    day_ = today(now_());
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &DayWatch::check);
    timer_.start(std::min(untilMidnight(now_()), kLongestSleep));
}

void DayWatch::check()
{
    const TimePoint now = now_();
    std::string day = today(now);
    timer_.start(std::min(untilMidnight(now), kLongestSleep));
    if (day == day_)
        return;
    day_ = std::move(day);
    emit dayChanged();
}

} // namespace harkwell
