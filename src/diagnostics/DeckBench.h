#pragma once

// `harkwell --deckbench`: renders forty different deck pictures at phone-screen size and
// prints the mean time of one.

#include "deck/TapeDeckCanvas.h"

#include <string>

namespace harkwell {

// Picture number i of the forty: an hour-long disc a third of the way through, playing.
TapeDeckCanvas benchDeck(int i);

// Renders the forty pictures at 1,170 x 1,224 pixels and returns the line to print.
std::string runDeckBench();

// The mode itself: prints the line and ends the process with status 0.
[[noreturn]] void deckBench();

} // namespace harkwell
