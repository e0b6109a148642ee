#pragma once

#include <chrono>

namespace harkwell {

// A date and time, as every record and rule of the program keeps it.
using TimePoint = std::chrono::system_clock::time_point;

} // namespace harkwell
