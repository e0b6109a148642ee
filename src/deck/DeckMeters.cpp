// The two backlit VU meters on the lower panel. A meter maps a level to a needle angle and
// lights its peak lamp; the smoothing happens before, in the deck's needle ballistics.

#include "deck/DeckParts.h"

#include <cmath>

namespace harkwell::deck {

namespace {

// The glass face is 52 by 36, from y 192 to 228, centred on the meter's x.
QRectF faceOf(double x) { return QRectF(x - 26, 192, 52, 36); }
// The pivot sits 8 below the face, so the clip to the face hides the needle's lower part and only
// an arc shows.
QPointF pivotOf(double x) { return QPointF(x, 236); }

} // namespace

void meterFrames(QPainter &p)
{
    // The meters are centred at x 60 and x 120.
    for (const auto &[x, label] : {std::pair{60.0, "LEFT"}, std::pair{120.0, "RIGHT"}}) {
        const QRectF bezel(x - 28.5, 189.5, 57, 41);
        // The bezel is filled with chrome and then half-darkened with black over the same shape,
        // followed by a nearly black inner panel 1 unit smaller on each side.
        fill(p, roundedRect(bezel, 2.6), chrome(189.5, 230.5));
        fill(p, roundedRect(bezel, 2.6), black(0.5));
        fill(p, roundedRect(QRectF(x - 27.5, 190.5, 55, 39), 2), grey(0.02));
        text(p, QString::fromLatin1(label), Face::plain, Weight::medium, 4.6, {x, 238}, grey(0.7));
        const QPainterPath socket = circle({x, 249}, 2.8);
        fill(p, socket, grey(0.03));
        stroke(p, socket, pen(grey(0.65), 0.8));
    }
}

void meterFace(QPainter &p, double x, double lit)
{
    const QRectF face = faceOf(x);
    // Both backlight colours are faded by `lit`, so 0 leaves only the black panel below.
    fill(p, roundedRect(face, 1.2),
         vertical(192, 228, {faded(rgb(1, 0.83, 0.42), lit), faded(rgb(0.94, 0.54, 0.07), lit)}));
    p.save();
    p.setClipRect(face, Qt::IntersectClip);
    // A dark band over the top 5 units of the face.
    p.fillRect(face, vertical(192, 197, {black(0.4), black(0)}));
    const QPointF o = pivotOf(x);
    // The 11 ticks sit at levels 0, 0.1, … 1 on the same angle scale as the needle.
    for (int j = 0; j <= 10; ++j) {
        const double a = needleAngle(j / 10.0);
        // Levels 0, 0.5 and 1 get longer ticks, and ticks above 0.7 are red.
        const double outer = (j % 5 == 0) ? 34.5 : 33;
        const QColor colour = j <= 7 ? grey(0.15) : rgb(0.72, 0.1, 0.05);
        stroke(p, line(polar(o, 30, a), polar(o, outer, a)), pen(colour, 0.6));
    }
    text(p, QStringLiteral("VU"), Face::plain, Weight::bold, 5, {x, 219}, grey(0.2));
    p.restore();
}

void meterMoving(QPainter &p, double x, double level)
{
    const QRectF face = faceOf(x);
    const QPointF o = pivotOf(x);
    p.save();
    p.setClipRect(face, Qt::IntersectClip);
    // The needle is 35 long from the pivot, reaching past the tick ring of radius 30 to 34.5.
    const QPainterPath needle = line(o, polar(o, 35, needleAngle(level)));
    // The shadow is the same line offset 0.8 down-right, drawn before the needle so it lies
    // beneath it.
    stroke(p, needle.translated(0.8, 0.8), pen(black(0.25), 0.9));
    stroke(p, needle, pen(grey(0.1), 0.75));
    // The glare runs from the face's top-left corner to a point 31 along its bottom, fading out,
    // and is painted over the needle.
    QLinearGradient glass(face.topLeft(), QPointF(face.left() + 31, face.bottom()));
    glass.setColorAt(0, white(0.5));
    glass.setColorAt(0.45, white(0.06));
    glass.setColorAt(1, white(0));
    p.fillRect(face, glass);
    p.restore();
    // The peak lamp sits above the face and is drawn after the restore, so the face clip does not
    // cut it.
    fill(p, circle({x, 185.6}, 1.7), peakLit(level) ? rgb(1, 0.2, 0.15) : rgb(0.4, 0.08, 0.06));
}

} // namespace harkwell::deck
