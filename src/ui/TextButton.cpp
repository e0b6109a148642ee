/*
 * Paints a flat button as text alone. The size hint is the text's width rounded up plus the
 * trailing padding, so that padding belongs to the widget and takes clicks too. Painting keeps the
 * text to the width before the padding, and the colour is darkened while the button is pressed.
 */
#include "ui/TextButton.h"

#include <QPainter>

#include <cmath>

namespace harkwell {

TextButton::TextButton(const QString &text, const QFont &font, QColor colour, int trailingPadding, QWidget *parent)
    : QAbstractButton(parent), colour_(colour), trailingPadding_(trailingPadding)
{
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TextButton::setColour(QColor colour)
{
    // Skips the repaint when the colour is unchanged.
    if (colour_ == colour)
        return;
    colour_ = colour;
    update();
}

QSize TextButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + trailingPadding_,
            static_cast<int>(std::ceil(metrics.height()))};
}

void TextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(isDown() ? colour_.darker(130) : colour_);
    painter.drawText(QRectF(0, 0, width() - trailingPadding_, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace harkwell
