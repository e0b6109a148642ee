#pragma once

// `harkwell --handovertest`: drives a fresh handover machine through a fixed script of 25
// events and checks every state and effect list it reaches.

#include "model/Handover.h"

#include <functional>
#include <iosfwd>

namespace harkwell {

// How the script feeds one event to the machine; the real one is Handover::handle. Tests pass
// a deliberately broken variant.
using HandoverStep = std::function<Handover::Effects(Handover &, const Handover::Event &)>;

// Runs the script, prints a line per step and the summary, and returns the exit status
// (0 when every step passed, else 1).
int runHandoverScript(const HandoverStep &step, std::ostream &out);

// The mode itself: runs the script on the real machine to standard output and ends the process.
[[noreturn]] void handoverTest();

} // namespace harkwell
