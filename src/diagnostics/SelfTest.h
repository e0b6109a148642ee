#pragma once

// `harkwell --selftest`: runs the whole chain once on the disc in the drive, without a window:
// the volume and its tracks, the disc cache, the samples, a speech session, three dictionary
// lookups and the library file, one report line per link.

#include "diagnostics/DiagnosticDisc.h"
#include "lookup/DictEntry.h"

#include <QString>

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>

namespace harkwell {

// The self-test's parts and limits; the defaults are the real ones.
struct SelfTestSetup : DiagnosticParts {
    // Defines a cleaned word in all dictionaries.
    std::function<std::optional<DictEntry>(const QString &)> define;
    std::chrono::milliseconds driveWait{120'000}; // the longest wait for the cache
    std::chrono::milliseconds speechWait{60'000}; // the longest wait for words
};

// Runs the test, writes the report to `out` and returns the exit status: 0 when speech gave
// words, 1 otherwise or on the first failure.
int runSelfTest(const SelfTestSetup &setup, std::ostream &out);

// The mode: runs the test off the main thread while the main event loop turns, then ends the
// process with the test's status.
[[noreturn]] void selfTest(int argc, char **argv);

} // namespace harkwell
