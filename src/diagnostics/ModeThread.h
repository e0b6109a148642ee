#pragma once

// The frame of the diagnostics that wait: the mode runs on a worker thread while the main
// event loop turns, and its status ends the process once it is done.

#include <functional>

namespace harkwell {

[[noreturn]] void runMode(int argc, char **argv, const std::function<int()> &mode);

} // namespace harkwell
