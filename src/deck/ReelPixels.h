#pragma once

// Pixel work for the reels, done directly on device pixels where a general 2D path would
// redo per-pixel trigonometry on every frame: the tape pack with its winding layer and turning
// sheen, and the flange's turning windows.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QTransform>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace harkwell::deck {

// Distance (design units) and direction of every device pixel of a rectangle from a centre,
// made once per size; angles as steps of a turn, clockwise on screen from +x. It depends only
// on where the centre falls within the rectangle, so two reels whose centres fall alike share
// one.
struct PolarField {
    static constexpr int kSteps = 4096;
    QSize size;
    QPointF centre;   // in device pixels from the rectangle's top-left corner
    double scale = 1; // device pixels per design unit
    std::vector<float> distance;
    std::vector<std::uint16_t> step;

    static PolarField make(const QTransform &transform, QPointF centre, const QRect &rect);

    // What the field of `centre` over `rect` depends on: its size and the centre's place in it.
    static std::string key(const QTransform &transform, QPointF centre, const QRect &rect);
};

// The opacities of a conic sheen, each at a location of its turn.
using SheenStops = std::initializer_list<std::pair<double, double>>;

// One stroked circle about the field's centre.
struct Ring {
    double radius = 0;
    double width = 0;
    QColor colour;
};

// Concentric rings stroked one over another, as a layer of the field's size. Rings
// about one centre depend on the distance alone, so the layer is composited once along the
// radius and then looked up per pixel.
QImage ringsLayer(const PolarField &field, const std::vector<Ring> &rings);

// Adds (plus-lighter) a sheen of `colour` that starts at `start` (radians) onto `layer`, over the
// ring from `inner` outwards; `layer` covers the field's rectangle.
void addSheen(QImage &layer, const PolarField &field, double inner, double start, SheenStops stops,
              std::uint32_t colour);

// The pack as one layer of the field's size: the radial body of radius `pack`, and over
// it the winding layer `windings` (plus a sheen that starts at `sheenStart`), cut to the ring
// between the hub and the pack's edge.
QImage packLayer(const PolarField &field, const QImage &windings, double pack, double sheenStart, SheenStops sheen,
                 std::uint32_t sheenColour);

// The same pack composited straight onto `target`, the field's corner at device pixel `at`.
void packOnto(QImage &target, QPoint at, const PolarField &field, const QImage &windings, double pack,
              double sheenStart, SheenStops sheen, std::uint32_t sheenColour);

// Clears round windows (design centres and radius) out of a layer whose top-left device pixel
// is `origin`, with antialiased edges.
void cutWindows(QImage &layer, QPoint origin, const QTransform &transform, const std::vector<QPointF> &centres,
                double radius);

} // namespace harkwell::deck
