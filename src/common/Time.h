#pragma once

#include <chrono>

namespace harkwell {

// A date and time, as every record and rule of the program keeps it.
using TimePoint = std::chrono::system_clock::time_point;

// Whether every instant of the year fits a TimePoint: 64 bits of nanoseconds reach from
// 1677-09-21 to 2262-04-11.
constexpr bool holdsYear(int year) { return year >= 1678 && year <= 2261; }

} // namespace harkwell
