#pragma once

// The tape-deck picture: a value of eleven inputs, drawn from scratch in a design space 260
// units wide and 272 high and scaled uniformly to the width it is given.

#include <QImage>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "deck/DeckPaint.h"
#include "deck/ReelPixels.h"

class QPainter;

namespace harkwell {

struct DeckKnob {
    QString label;
    double value = 0; // 0...1
    bool operator==(const DeckKnob &) const = default;
};

struct TapeDeckCanvas {
    double length = 0;   // the disc's length in seconds; scales how far the reels turn
    double progress = 0; // share of the disc played
    double left = 0;     // meter levels 0...1
    double right = 0;
    bool playing = false;
    bool loaded = false;
    std::int64_t counter = 0;
    std::optional<int> pressed; // key held down, 0...5
    bool ended = false;
    double spin = 0; // seconds; drives the free spin, the loose tape end and the swaying arms
    std::vector<DeckKnob> knobs;

    bool operator==(const TapeDeckCanvas &) const = default;

    // The six key rectangles in design units, index = key.
    static const std::array<QRectF, 6> &keyRects();
};

// The text in the counter window: three digits at least, dashes without a disc.
QString counterText(bool loaded, std::int64_t counter);

// Draws deck pictures. It keeps, per output size, the layers that no input changes (the body,
// its texture and screws, the panel, bezels, meter faces, knob bodies, hubs, the pack
// windings), so that an animation frame draws only what moves. Every picture is still a pure
// function of its inputs: a fresh renderer draws the same pixels.
class DeckRenderer {
public:
    // Draws the deck through `p`, whose transform must be a uniform scale (device pixels per
    // design unit) plus a whole-pixel translation.
    void draw(QPainter &p, const TapeDeckCanvas &canvas);

    // A transparent image of the given size with the deck scaled to its width.
    QImage render(const TapeDeckCanvas &canvas, QSize size);

    // A cached layer, rebuilt when the painter's transform or `qualifier` differs from the
    // time it was made.
    const deck::Offscreen &cached(QPainter &p, const std::string &slot, double qualifier,
                                  const std::function<deck::Offscreen()> &make);

    // The polar field of a centre over a device rectangle, kept like a cached layer.
    const deck::PolarField &polarField(QPainter &p, QPointF centre, const QRect &rect);

private:
    void forgetOnNewTransform(const QPainter &p);
    const deck::Offscreen &still(QPainter &p, const std::vector<DeckKnob> &knobs);
    void drawMoving(QPainter &p, const TapeDeckCanvas &canvas);

    struct Entry {
        double qualifier = 0;
        deck::Offscreen layer;
    };
    QTransform transform_;
    std::map<std::string, Entry> cache_;
    std::map<std::string, deck::PolarField> fields_;
};

} // namespace harkwell
