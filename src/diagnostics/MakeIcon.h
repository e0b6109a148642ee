#pragma once

// `harkwell --makeicon PATH [--phone] [--ended] [--empty] [--bare]`: draws the application's
// icon, the tape deck on a retro striped backdrop, into a PNG file.

#include "deck/TapeDeckCanvas.h"

#include <QImage>
#include <QString>

namespace harkwell {

// The deck as the icon shows it: 0 playing in the middle of a disc, 1 at the end, 2 without
// a disc.
TapeDeckCanvas iconDeck(int state);

// The warm gradient with four stripes rising to the right, filling `frame`.
void drawRetroBackdrop(QPainter &p, const QRectF &frame);

// The icon picture: 1,024 pixels square, or 2,048 when bare; opaque only for the phone icon
// with its backdrop.
QImage drawIcon(bool phone, int state, bool bare);

// Draws the icon and writes it; returns the exit status. A file that cannot be written is a
// failure too, said on standard error.
int writeIcon(const QString &path, bool phone, int state, bool bare);

// The mode itself: renders without a window and ends the process.
[[noreturn]] void makeIcon(const std::string &to, bool phone, int state, bool bare);

} // namespace harkwell
