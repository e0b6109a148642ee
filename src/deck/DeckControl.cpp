/*
 * Applies the window-free rules of the interactive deck. DeckPointer keeps its pressed key and
 * grabbed knob across calls of changed until ended clears them. The first change of a drag chooses
 * between a key (keyAtPress) and a knob (knobAt), and later changes only recompute the knob's
 * value with knobDragValue. ended fires the key only when releasesKey accepts the end point.
 * Ballistics is stepped once per picture toward the current levels.
 */
#include "deck/DeckControl.h"

#include "deck/DeckGeometry.h"

#include <algorithm>
#include <cmath>

namespace harkwell::deck {

namespace {
constexpr std::int64_t kFramesPerMinute = 2'646'000;

bool within(const QRectF &rect, double sideways, double vertical, QPointF p)
{
    return rect.adjusted(-sideways, -vertical, sideways, vertical).contains(p);
}
} // namespace

std::int64_t minutesLeft(std::int64_t totalFrames, std::int64_t frame)
{
    const std::int64_t left = totalFrames - frame;
    // The max keeps the numerator non-negative, so the division never rounds a negative value
    // toward zero. With F frames per minute: 1 left gives F / F = 1, F left gives (2F - 1) / F =
    // 1, F + 1 left gives 2, and 0 or less gives 0.
    return (std::max<std::int64_t>(left + kFramesPerMinute, 1) - 1) / kFramesPerMinute;
}

void Ballistics::step(double targetLeft, double targetRight)
{
    // For example, a needle at 0.2 aiming at 0.8 moves to 0.5, while one at 0.8 falling to 0 moves
    // only to 0.72.
    const auto move = [](double c, double t) { return c + (t - c) * (c < t ? 0.5 : 0.1); };
    l = move(l, targetLeft);
    r = move(r, targetRight);
}

std::optional<int> keyAtPress(QPointF p)
{
    const auto &rects = keyRects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        // Keys are 12 wide and 13 apart. Grown by 0.4 on each side they are 12.8 wide, so
        // neighbouring press areas keep a 0.2 gap and at most one key matches.
        if (within(rects[i], 0.4, 4, p))
            return static_cast<int>(i);
    }
    return std::nullopt;
}

bool releasesKey(int key, QPointF p)
{
    const auto &rects = keyRects();
    // An index outside the six keys never releases.
    if (key < 0 || key >= static_cast<int>(rects.size()))
        return false;
    return within(rects[static_cast<std::size_t>(key)], 4, 7, p);
}

std::optional<int> knobAt(QPointF p, std::size_t knobCount)
{
    // The layout is asked for one place or two, the same places the knobs are drawn at.
    const auto centres = knobLayout(knobCount == 1 ? 1 : 2).centres;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const QPointF d = p - centres[i];
        if (std::hypot(d.x(), d.y()) < 15)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

double knobDragValue(double start, QPointF translation)
{
    // The x and y travel are summed with y negated, because y grows downwards. From 0.5, 45 points
    // right or 45 points up reach 1.0, and the result is clamped to 0..1.
    return std::clamp(start + (translation.x() - translation.y()) / 90.0, 0.0, 1.0);
}

std::optional<int> DeckPointer::ended(QPointF end)
{
    std::optional<int> fire;
    if (pressed && releasesKey(*pressed, end))
        fire = pressed;
    pressed.reset();
    knob.reset();
    return fire;
}

} // namespace harkwell::deck
