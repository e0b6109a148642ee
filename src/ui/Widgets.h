#pragma once

// Small helpers for the views' plain widgets: labels in a font and colour, and padding around a
// widget that a layout honours.

#include <QColor>
#include <QFont>
#include <QMargins>

class QLabel;
class QWidget;

namespace harkwell {

QLabel *styledLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent = nullptr);

// The colour a label or a text field draws its text in.
void setTextColour(QWidget *widget, const QColor &colour);

// The widget inside a box that adds the padding around it; hide or show the box, not the widget.
// (A label's own contents margins are reset by its frame whenever the style polishes it.)
QWidget *padded(QWidget *content, QMargins padding, QWidget *parent = nullptr);

} // namespace harkwell
