#pragma once

// The one-line drive and cache status that the window shows as its subtitle.

#include <cstdint>
#include <optional>
#include <string>

namespace harkwell {

struct DriveStatus {
    bool discLoaded = false;
    std::optional<std::string> phoneName; // a phone holds the listening
    bool starving = false;
    bool trouble = false;
    std::int64_t secondsAhead = 0;
    double readFraction = 0;
};

std::string stateLine(const DriveStatus &status);

} // namespace harkwell
