#pragma once

// Tells when the local date changes, for the texts that say "Today" or "Yesterday" and the
// figures that end with today. One watch serves the whole program.

#include "common/Time.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>

namespace harkwell {

// The wait from `now` until the next local midnight, rounded up to whole milliseconds so that a
// timer set for it does not wake before the day has turned.
std::chrono::milliseconds untilMidnight(TimePoint now);

class DayWatch final : public QObject {
    Q_OBJECT
public:
    explicit DayWatch(std::function<TimePoint()> now, QObject *parent = nullptr);

signals:
    void dayChanged();

private:
    // Compares today with the day last seen, then sleeps until the next midnight or for an hour,
    // whichever comes first: a timer can wake early or late, and it does not notice the clock
    // being set, the time zone changing or the machine sleeping, which the next look catches.
    void check();

    std::function<TimePoint()> now_;
    std::string day_;
    QTimer timer_;
};

} // namespace harkwell
