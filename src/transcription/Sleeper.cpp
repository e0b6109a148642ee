#include "transcription/Sleeper.h"

#include <chrono>

namespace harkwell {

bool ClockSleeper::sleep(std::stop_token stop)
{
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, stop, std::chrono::milliseconds(200), [] { return false; });
    return !stop.stop_requested();
}

} // namespace harkwell
