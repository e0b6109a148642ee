#pragma once

// `harkwell --speechtest`: runs the live transcription for 25 s the way it runs while the disc
// plays, a session that keeps within 30 s of a playhead moving in real time, and prints a
// stamped line for every status and every batch of words it reports.

#include "diagnostics/DiagnosticDisc.h"

#include <chrono>
#include <iosfwd>

namespace harkwell {

// The speech timing test's parts and limits; the defaults are the real ones.
struct SpeechTestSetup : DiagnosticParts {
    std::chrono::milliseconds cacheWait{120'000}; // the longest wait for the cache
    std::chrono::milliseconds length{25'000};     // the run
};

// Runs the test, writes its lines to `out` and returns the exit status: 0 when the session
// ran, 1 when there is no disc or cache, the drive did not deliver or the session could not
// start.
int runSpeechTest(const SpeechTestSetup &setup, std::ostream &out);

// The mode: runs the test off the main thread while the main event loop turns, then ends the
// process with the test's status.
[[noreturn]] void speechTest(int argc, char **argv);

} // namespace harkwell
