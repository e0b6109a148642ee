#pragma once

// A pause on a thread that can be asked to stop: the stop request ends the pause at once.

#include <chrono>
#include <stop_token>

namespace harkwell {

// Waits `wait` on the steady clock; false when the stop was requested before or during it.
bool waitUnlessStopped(std::stop_token stop, std::chrono::steady_clock::duration wait);

} // namespace harkwell
