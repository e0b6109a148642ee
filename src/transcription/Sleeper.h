#pragma once

// The feeding loop's pause between passes, behind an interface so that tests can drive the
// loop without waiting.

#include <stop_token>

namespace harkwell {

class Sleeper {
public:
    virtual ~Sleeper() = default;
    // Waits one pass interval (0.2 s); false when the stop was requested before or during it.
    virtual bool sleep(std::stop_token stop) = 0;
};

// Sleeps on the steady clock and wakes at once on a stop request.
class ClockSleeper final : public Sleeper {
public:
    bool sleep(std::stop_token stop) override;
};

} // namespace harkwell
