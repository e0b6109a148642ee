/*
 * Runs a check in a forked child, then polls it with WNOHANG every 5 ms until it ends or the limit
 * passes, when it is killed and reaped.
 */
#include "common/ChildCheck.h"

#include "common/Interrupted.h"

#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace harkwell {

namespace {

// How often the parent looks whether the child has ended.
constexpr std::chrono::milliseconds kPoll{5};

} // namespace

ChildVerdict checkInChild(const std::function<bool()> &check, std::chrono::milliseconds limit)
{
    const pid_t child = fork();
    if (child < 0)
        return ChildVerdict::failed;
    if (child == 0) {
        // If /dev/null cannot be opened, the child keeps the parent's standard error.
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (quiet >= 0)
            dup2(quiet, STDERR_FILENO);
        // _exit skips the exit handlers registered in the parent's copy of the program.
        _exit(check() ? 0 : 1);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (true) {
        const pid_t ended = retryInterrupted([&] { return waitpid(child, &status, WNOHANG); });
        if (ended == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildVerdict::passed : ChildVerdict::failed;
        // A waitpid error other than EINTR counts as failed.
        if (ended < 0)
            return ChildVerdict::failed;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(kPoll);
    }
    kill(child, SIGKILL);
    // Reaping after SIGKILL keeps the child from staying a zombie.
    retryInterrupted([&] { return waitpid(child, &status, 0); });
    return ChildVerdict::timedOut;
}

} // namespace harkwell
