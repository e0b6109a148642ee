#pragma once

// Runs a check that may end or hang the whole process (a library that aborts on input it cannot
// parse, or blocks reading it) in a child process instead, and waits for its verdict only so
// long: a child that has not ended by then is killed.

#include <chrono>
#include <functional>

namespace harkwell {

enum class ChildVerdict {
    passed,   // the check returned true
    failed,   // it returned false, or the child ended any other way, or could not be made
    timedOut, // it had not ended within the time limit, and was killed
};

// Forks; the child runs `check` and ends with its result, without running the program's exit
// handlers. The caller waits at most `limit`. Standard error of the child goes to /dev/null.
ChildVerdict checkInChild(const std::function<bool()> &check, std::chrono::milliseconds limit);

} // namespace harkwell
