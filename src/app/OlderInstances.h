#pragma once

// Ending the other running copies of the program before a new one starts: the processes of
// the same user that run the same executable are asked to end, given a little time, and then
// forced.

#include <chrono>
#include <filesystem>
#include <sys/types.h>
#include <vector>

namespace harkwell {

// The processes under `proc` (the /proc file system) of user `uid` whose executable is `exe`,
// leaving out `self`; in ascending id order. A copy whose executable file was replaced since it
// started counts too.
std::vector<pid_t> sameProgramProcesses(const std::filesystem::path &proc, const std::filesystem::path &exe, uid_t uid,
                                        pid_t self);

// Asks each process to end (SIGTERM), waits until all have ended, checking every `poll`, for
// at most `patience`, then forces those left (SIGKILL). Returns the forced ones.
std::vector<pid_t> endProcesses(const std::vector<pid_t> &pids,
                                std::chrono::milliseconds patience = std::chrono::milliseconds(3000),
                                std::chrono::milliseconds poll = std::chrono::milliseconds(100));

// Ends the other copies of this program that this user runs; blocks for about 3 s at most.
void replaceOlderInstances();

} // namespace harkwell
