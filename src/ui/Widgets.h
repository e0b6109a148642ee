#pragma once

// Plain labels with their text, and padding around a widget that a layout honours.

#include "ui/Theme.h"

#include <QFont>
#include <QMargins>

class QLabel;
class QWidget;

namespace harkwell {

// A label of plain text (never read as markup) in a font and colour.
QLabel *textLabel(const QString &text, const QFont &font, const theme::Ink &ink, QWidget *parent = nullptr);

// The widget inside a box that adds the padding around it; hide or show the box, not the widget.
// (A label's own contents margins are reset by its frame whenever the style polishes it.)
QWidget *padded(QWidget *content, QMargins padding, QWidget *parent = nullptr);

} // namespace harkwell
