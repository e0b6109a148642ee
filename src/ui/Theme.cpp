/*
 * Resolves the look for an appearance. The appearance comes from comparing how light the palette's
 * window and text colours are. The accent, the shades and an Ink's colour are each picked either
 * for the appearance passed in or for the application palette's appearance at the moment of the
 * call. Fonts start from the application's font, switch to a generic family for serif or
 * monospaced, and take a pixel size and a weight. The text styles are fixed sizes of that font.
 */
#include "ui/Theme.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace harkwell {

Appearance appearanceOf(const QPalette &palette)
{
    const int background = palette.color(QPalette::Window).lightness();
    const int text = palette.color(QPalette::WindowText).lightness();
    // A background darker than its text means dark: window lightness 30 with text lightness 230
    // gives dark.
    if (background < text)
        return Appearance::dark;
    if (background > text)
        return Appearance::light;
    return Appearance::other;
}

Appearance currentAppearance() { return appearanceOf(QGuiApplication::palette()); }

namespace Color {

QColor brand(Appearance appearance)
{
    if (appearance == Appearance::dark)
        return QColor::fromRgbF(1.0f, 0.624f, 0.04f, 1.0f);
    return QColor::fromRgbF(0.886f, 0.341f, 0.051f, 1.0f);
}

QColor brand() { return brand(currentAppearance()); }

} // namespace Color

namespace theme {

QColor shade(Shade shade, Appearance appearance)
{
    const bool dark = appearance == Appearance::dark;
    double opacity = 0;
    switch (shade) {
    case Shade::primary:
        opacity = 0.85;
        break;
    case Shade::secondary:
        // Only secondary and tertiary differ, a little, between dark and every other appearance.
        opacity = dark ? 0.55 : 0.5;
        break;
    case Shade::tertiary:
        opacity = dark ? 0.25 : 0.26;
        break;
    case Shade::quaternary:
        opacity = 0.1;
        break;
    }
    // The base is white in dark and black in light and other. Secondary in light is therefore
    // black at alpha 0.5.
    QColor colour = dark ? QColor(Qt::white) : QColor(Qt::black);
    colour.setAlphaF(float(opacity));
    return colour;
}

QColor shade(Shade which) { return shade(which, currentAppearance()); }

QColor withOpacity(QColor colour, double opacity)
{
    // Multiplies rather than replaces the alpha, so a colour at alpha 0.8 with opacity 0.5 ends at
    // 0.4.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

Ink Ink::brand()
{
    Ink ink;
    ink.kind_ = Kind::brand;
    return ink;
}

Ink Ink::fixed(const QColor &colour)
{
    Ink ink;
    ink.kind_ = Kind::fixed;
    ink.fixed_ = colour;
    return ink;
}

QColor Ink::resolve(Appearance appearance) const
{
    switch (kind_) {
    case Kind::shade:
        return shade(shade_, appearance);
    case Kind::brand:
        return Color::brand(appearance);
    case Kind::fixed:
        break;
    }
    // A fixed ink keeps its colour in every appearance.
    return fixed_;
}

QColor Ink::resolve() const { return resolve(currentAppearance()); }

QFont systemFont(double size, Weight weight, Design design)
{
    QFont font = QGuiApplication::font();
    switch (design) {
    case Design::serif:
        font.setFamilies({QStringLiteral("serif")});
        font.setStyleHint(QFont::Serif);
        break;
    case Design::monospaced:
        font.setFamilies({QStringLiteral("monospace")});
        font.setStyleHint(QFont::Monospace);
        break;
    case Design::plain:
    case Design::rounded:
        break;
    }
    // Rounds the size to the nearest pixel, with 1 as the floor: 12.6 gives 13 and 0.3 gives 1.
    font.setPixelSize(std::max(1, int(size + 0.5)));
    switch (weight) {
    case Weight::regular:
        font.setWeight(QFont::Normal);
        break;
    case Weight::medium:
        font.setWeight(QFont::Medium);
        break;
    case Weight::semibold:
        font.setWeight(QFont::DemiBold);
        break;
    case Weight::bold:
        font.setWeight(QFont::Bold);
        break;
    case Weight::black:
        font.setWeight(QFont::Black);
        break;
    }
    return font;
}

QFont font(TextStyle style)
{
    switch (style) {
    case TextStyle::body:
        return systemFont(13);
    case TextStyle::headline:
        return systemFont(13, Weight::semibold);
    case TextStyle::callout:
        return systemFont(12);
    case TextStyle::caption:
        return systemFont(10);
    }
    // Reached only by a value outside the named styles, which falls back to the body size.
    return systemFont(13);
}

} // namespace theme
} // namespace harkwell
