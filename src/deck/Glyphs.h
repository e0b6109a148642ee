#pragma once

// The program's own symbol glyphs (the deck's keys and the window's buttons), as filled paths. Each glyph
// is drawn in a box one unit high (the font size it stands in for), centred on the origin, so
// a caller scales it to its font size and moves it to its centre.

#include <QPainterPath>

#include <string_view>

namespace harkwell {

enum class Glyph {
    trackStart,      // bar and triangle pointing back
    rewind,          // two triangles pointing back
    stop,            // square
    play,            // triangle pointing forward
    backSentence,    // arrow that turns back on itself
    eject,           // triangle over a bar
    pause,           // two bars
    phone,           // a phone's outline
    chartBar,        // three bars rising
    textQuote,       // a quote bar beside lines of text
    opticalDisc,     // a disc with its hole
    back15,          // an arrow turning back round "15"
    magnifyingGlass, // a lens with its handle
};

QPainterPath glyphPath(Glyph glyph);

// The glyph for a symbol name as the deck's key table writes it ("play.fill"), or an empty
// path for a name it does not know.
QPainterPath glyphPath(std::string_view symbolName);

} // namespace harkwell
