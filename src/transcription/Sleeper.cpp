/*
 * Pauses 200 ms per pass, returning what waitUnlessStopped reports.
 */
#include "transcription/Sleeper.h"

#include "common/StopWait.h"

#include <chrono>

namespace harkwell {

bool ClockSleeper::sleep(std::stop_token stop) { return waitUnlessStopped(stop, std::chrono::milliseconds(200)); }

} // namespace harkwell
