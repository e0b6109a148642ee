#pragma once

// Drawing helpers shared by the deck's parts: the colour notation, pens, the chrome shading,
// shadowed and blurred layers, the brushed-metal texture and centred text.
//
// Every helper draws through a painter whose transform is a uniform scale (device pixels per
// design unit) plus a whole-pixel translation, so that layers can be made as device-sized
// offscreen images and put back pixel for pixel.

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <QImage>

#include <functional>

namespace harkwell::deck {

QColor grey(double g);
QColor white(double alpha);
QColor black(double alpha);
QColor rgb(double r, double g, double b);
QColor faded(QColor colour, double alpha); // the colour with its opacity multiplied

// A pen of the given width; butt caps and miter joins unless said otherwise. The miter limit
// matches a limit of 10 measured as the miter's length over the line width (Qt measures from
// the join point, in widths).
QPen pen(const QColor &colour, double width, Qt::PenCapStyle cap = Qt::FlatCap, Qt::PenJoinStyle join = Qt::MiterJoin);

QPainterPath circle(QPointF centre, double radius);
QPainterPath roundedRect(const QRectF &rect, double radius);
QPainterPath line(QPointF from, QPointF to);
// The point `radius` away from `centre` at `angle` radians; on screen (y down) angles grow
// clockwise from the right.
QPointF polar(QPointF centre, double radius, double angle);

// The chrome shading between two heights: white, grey 0.73, grey 0.5, grey 0.84.
QLinearGradient chrome(double y0, double y1);

// A vertical linear gradient with evenly spaced colours.
QLinearGradient vertical(double y0, double y1, std::initializer_list<QColor> colours);

void fill(QPainter &p, const QPainterPath &path, const QBrush &brush);
void stroke(QPainter &p, const QPainterPath &path, const QPen &pen);

using Content = std::function<void(QPainter &)>;

// A layer made off screen at device resolution and the device pixel of its top-left corner.
struct Offscreen {
    QImage image;
    QPoint origin;
};

// Paints `content` into a transparent device-sized layer covering `bounds` (design units)
// grown by `pad` pixels, with the painter's own transform.
Offscreen paintOffscreen(QPainter &p, const QRectF &bounds, int pad, const Content &content);

// The image a painter draws on, when pixels written into it directly land exactly as drawn
// ones would: a premultiplied image, no clipping, full opacity, normal blending.
QImage *directTarget(QPainter &p);

// Composites a layer at its device position, whatever the painter's transform.
void put(QPainter &p, const Offscreen &layer);

// The drop shadow `raised` casts for `content`: a layer to put before drawing the content.
Offscreen shadowOf(QPainter &p, const QRectF &bounds, double radius, double dy, double opacity, const Content &content);

// Draws `content` in its own layer that casts a drop shadow: black at `opacity`, blurred with
// `radius`, moved down by `dy`. `bounds` is where the content can draw, in design units.
void raised(QPainter &p, const QRectF &bounds, double radius, double dy, double opacity, const Content &content);

// Draws `content` in its own layer and composites that layer blurred with `radius`.
void blurred(QPainter &p, const QRectF &bounds, double radius, const Content &content);

// The brushed-metal texture over `rect`: thin horizontal strokes from a seeded generator, so
// the texture is the same on every frame.
void brush(QPainter &p, const QRectF &rect, double strength);

// Turns a premultiplied layer into its shadow in place: the alpha channel blurred with a
// Gaussian of `sigma` pixels (three box passes each way) and scaled by `opacity`, in black.
void blurAlpha(QImage &image, double sigma, double opacity);

// The system font's designs; the rounded one maps to the plain face, the nearest installed.
enum class Face { plain, mono, rounded };
enum class Weight { regular, medium, semibold, bold, black };

// Text drawn centred on `centre` at a font size in design units. Glyphs go through a path
// made at a large size and scaled down, so fractional sizes keep their exact proportions.
void text(QPainter &p, const QString &string, Face face, Weight weight, double size, QPointF centre,
          const QColor &colour);

// Loads the faces the deck's text uses, once per process: the platform's start-up work that
// the first text would otherwise pay for.
void loadFaces();

// The device rectangle (whole pixels) that covers `bounds` under the painter's transform.
QRect deviceRect(const QPainter &p, const QRectF &bounds);

} // namespace harkwell::deck
