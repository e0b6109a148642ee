#pragma once

// The rules of the interactive deck that need no window: the minutes counter, the needle
// ballistics and what a drag over the deck presses, grabs and releases.

#include <QPointF>

#include <cstdint>
#include <optional>
#include <utility>

namespace harkwell::deck {

// Whole minutes left, rounded up: 1 frame left shows 1, exactly a minute shows 1, a frame more
// shows 2, and nothing left (or past the end) shows 0.
std::int64_t minutesLeft(std::int64_t totalFrames, std::int64_t frame);

// The two needle positions as drawn. Each picture moves a needle half the way up towards a
// higher target and a tenth of the way down towards a lower one, so the needles jump up and
// fall back slowly, as a real meter's do.
struct Ballistics {
    double l = 0;
    double r = 0;
    void step(double targetLeft, double targetRight);
};

// The knob held by the pointer and its value when it was grabbed.
struct KnobGrab {
    int index = 0;
    double start = 0;
    bool operator==(const KnobGrab &) const = default;
};

// Key and knob picking for one drag. Positions are in design units; the knob's travel is in
// view points, so the same hand movement spans the range on any deck size.
struct DeckPointer {
    std::optional<int> pressed;
    std::optional<KnobGrab> knob;

    // A change of the drag that started at `start`. On a key the key goes down; else a knob
    // within reach is grabbed with its current value (asked through `valueOf`). Returns the
    // knob's new value when a knob is held, for the caller to set.
    template <class ValueOf>
    std::optional<std::pair<int, double>> changed(QPointF start, QPointF translation, std::size_t knobCount,
                                                  ValueOf valueOf);

    // The drag ended at `end`: returns the key to fire, if the pressed key was released
    // within reach of it, and forgets the key and the knob.
    std::optional<int> ended(QPointF end);
};

// The key whose press area holds p. The areas reach only 0.4 sideways so that neighbours keep a
// gap, and 4 above and below.
std::optional<int> keyAtPress(QPointF p);

// Whether a release at p still counts for `key`: 4 sideways and 7 above and below.
bool releasesKey(int key, QPointF p);

// The first knob whose centre is nearer than 15 to p.
std::optional<int> knobAt(QPointF p, std::size_t knobCount);

// A knob's value after a drag by `translation` view points from `start`: right and up raise it,
// 90 points span the whole range.
double knobDragValue(double start, QPointF translation);

template <class ValueOf>
std::optional<std::pair<int, double>> DeckPointer::changed(QPointF start, QPointF translation, std::size_t knobCount,
                                                           ValueOf valueOf)
{
    if (!knob && !pressed) {
        pressed = keyAtPress(start);
        if (!pressed) {
            if (const auto index = knobAt(start, knobCount))
                knob = KnobGrab{*index, valueOf(*index)};
        }
    }
    if (!knob)
        return std::nullopt;
    return std::pair{knob->index, knobDragValue(knob->start, translation)};
}

} // namespace harkwell::deck
