#pragma once

// The window's look in one place: the accent colour, the shades of text and fills from
// strongest to faintest, and the text styles the views name (headline, callout, caption, or
// the system font at a size, weight and design). Lengths are logical pixels, the unit every
// layout number of the views is given in, so font sizes are pixel sizes too.

#include <QColor>
#include <QFont>

class QPalette;

namespace harkwell {

// The two appearance families a palette can match; `other` resolves like light.
enum class Appearance { dark, light, other };

// Dark when the palette's window background is darker than its text, light when it is
// lighter, other when the two are equally light.
Appearance appearanceOf(const QPalette &palette);

// The appearance of the application's current palette.
Appearance currentAppearance();

namespace Color {

// The one accent colour: an amber in a dark appearance, a burnt orange in every other.
QColor brand(Appearance appearance);
QColor brand(); // for the current appearance

} // namespace Color

namespace theme {

// The hierarchical shades of the current appearance, used for text and for fills: the
// appearance's text colour (black or white) at falling opacities.
enum class Shade { primary, secondary, tertiary, quaternary };

QColor shade(Shade shade, Appearance appearance);
QColor shade(Shade shade); // for the current appearance

// `colour` with its opacity multiplied by `opacity`.
QColor withOpacity(QColor colour, double opacity);

// A colour by the part it plays: one of the shades, the accent, or a colour that is the same in
// every appearance. It is resolved each time it is used, for the appearance of the moment, so
// whatever keeps an ink rather than a colour follows a change between light and dark.
class Ink {
public:
    Ink(Shade shade) : shade_(shade) {} // NOLINT(google-explicit-constructor): a shade is an ink
    static Ink brand();
    static Ink fixed(const QColor &colour);

    QColor resolve(Appearance appearance) const;
    QColor resolve() const; // for the current appearance

    bool operator==(const Ink &) const = default;

private:
    enum class Kind { shade, brand, fixed };
    Ink() = default;

    Kind kind_ = Kind::shade;
    Shade shade_ = Shade::primary;
    QColor fixed_;
};

enum class Weight { regular, medium, semibold, bold, black };
enum class Design { plain, serif, monospaced, rounded };

// The system font at a pixel size. The installed sans faces already draw their digits at one
// width, so the monospaced-digit variant of a font is the font itself; the rounded design
// falls back to the plain face, the nearest installed.
QFont systemFont(double size, Weight weight = Weight::regular, Design design = Design::plain);

// The semantic text styles.
enum class TextStyle { body, headline, callout, caption };
QFont font(TextStyle style);

} // namespace theme
} // namespace harkwell
