#pragma once

// `harkwell --deckdemo`: a window with two interactive decks built from fixed values, one at
// the end of a disc and one without a disc.

#include "deck/DeckView.h"

class QWidget;

namespace harkwell {

// The demo deck: an hour-long disc, ended when `loaded`, whose keys and knob do nothing.
DeckInputs demoDeck(bool loaded);

// The demo's window content, built but not shown.
QWidget *makeDeckDemoWindow();

// The mode itself: runs the event loop until the window closes, then ends with status 0.
[[noreturn]] void deckDemo(int argc, char **argv);

} // namespace harkwell
