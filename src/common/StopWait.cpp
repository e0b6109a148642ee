#include "common/StopWait.h"

#include <condition_variable>
#include <mutex>

namespace harkwell {

bool waitUnlessStopped(std::stop_token stop, std::chrono::steady_clock::duration wait)
{
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // Only the stop request wakes it: the predicate never holds.
    wake.wait_for(lock, stop, wait, [] { return false; });
    return !stop.stop_requested();
}

} // namespace harkwell
