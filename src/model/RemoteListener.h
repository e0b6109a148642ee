#pragma once

// The record of the phone that holds the listening.

#include "common/Time.h"

#include <cstdint>
#include <string>

namespace harkwell {

// The phone or tablet that holds the listening.
struct RemoteListener {
    std::string id;
    std::string name;       // the display name it gave when it took over
    std::int64_t frame = 0; // the position it last reported, or was handed at the take-over
    bool playing = false;
    TimePoint at{};       // when `frame` was reported
    TimePoint lastSeen{}; // its last accepted position report, or the take-over
    bool operator==(const RemoteListener &) const = default;
};

} // namespace harkwell
