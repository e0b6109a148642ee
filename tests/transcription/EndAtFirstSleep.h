#pragma once

// Ends a speech session at its first sleep: with the whole disc cached and no lead limit, that is
// at the end of the disc.

#include "transcription/Sleeper.h"

#include <stop_token>

namespace harkwell::test {

struct EndAtFirstSleep final : Sleeper {
    std::stop_source &source;
    explicit EndAtFirstSleep(std::stop_source &s) : source(s) {}
    bool sleep(std::stop_token) override
    {
        source.request_stop();
        return false;
    }
};

} // namespace harkwell::test
