/*
 * Runs five checks through checkInChild with a 500 ms limit and compares the verdicts: true
 * passes, false and abort fail, _exit(0) passes, and a check that never returns is timedOut.
 */
#include "common/ChildCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <unistd.h>

namespace harkwell {
namespace {

using namespace std::chrono_literals;

TEST(ChildCheck, GivesTheChildsVerdictOrGivesUpOnAChildThatHangs)
{
    const struct {
        const char *name;
        std::function<bool()> check;
        ChildVerdict verdict;
    } cases[] = {
        {"passes", [] { return true; }, ChildVerdict::passed},
        {"fails", [] { return false; }, ChildVerdict::failed},
        {"aborts", []() -> bool { std::abort(); }, ChildVerdict::failed},
        {"ends the process itself", []() -> bool { _exit(0); }, ChildVerdict::passed},
        {"hangs", []() -> bool {
             // Loops on pause() so that a return after a signal only waits again.
             while (true)
                 pause();
         },
         ChildVerdict::timedOut},
    };
    for (const auto &c : cases)
        EXPECT_EQ(checkInChild(c.check, 500ms), c.verdict) << c.name;
}

} // namespace
} // namespace harkwell
