/*
 * Computes the fixed layout of the deck picture in design units and places its moving parts.
 * Drawing code and the pointer rules share these functions, so a hit area matches what is drawn.
 * Reels take their pack radii and angles from reelState, which cleans its progress input through
 * reelProgress. The tape path is built from tangent lines between reels and rollers placed by
 * armRoller. Knobs and meters turn values into angles through knobAngle and needleAngle.
 */
#include "deck/DeckGeometry.h"

#include <algorithm>
#include <cmath>

namespace harkwell::deck {

const std::array<QRectF, 6> &keyRects()
{
    // The rectangles are built once on first use. The first key spans x 154.4 to 166.4 and the
    // sixth x 219.4 to 231.4.
    static const std::array<QRectF, 6> rects = [] {
        std::array<QRectF, 6> out;
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = QRectF(154.4 + 13.0 * static_cast<double>(i), 189.5, 12, 13);
        return out;
    }();
    return rects;
}

double reelProgress(double progress, bool loaded, bool ended)
{
    if (!loaded)
        return 0;
    if (ended)
        return 1;
    // NaN must be caught here: it fails `< 0`, and std::min(NaN, 1.0) would return NaN.
    if (std::isnan(progress) || progress < 0)
        return 0;
    return std::min(progress, 1.0);
}

ReelState reelState(double length, double progress, bool loaded, bool ended, double spin)
{
    ReelState state;
    if (loaded) {
        const double p = reelProgress(progress, loaded, ended);
        const double span = kFullPack * kFullPack - kHubRadius * kHubRadius;
        // Left and right squared radii always add up to 56² + 24², so the two pack areas sum to
        // one full pack. At p = 0.5 both radii are √1856 ≈ 43.1, not the midpoint 40.
        state.leftRadius = std::sqrt(kFullPack * kFullPack - span * p);
        state.rightRadius = std::sqrt(kHubRadius * kHubRadius + span * p);
    }
    // Without a disc both radii stay at the hub, so the left angle is -(56 - 24) * k.
    const double k = length * 0.047;
    state.leftAngle = -(kFullPack - state.leftRadius) * k;
    state.rightAngle = -(state.rightRadius - kHubRadius) * k;
    if (ended && loaded)
        state.rightAngle -= 5.2 * spin;
    return state;
}

QPointF armRoller(bool left, bool playing, double spin)
{
    double dy = 0;
    if (playing) {
        const double p1 = left ? 0 : 2.1;
        const double p2 = left ? 1.3 : 0;
        // Two sines of different frequency and phase per side keep the sway irregular and the
        // sides out of step. The offset stays within ±3.2 of the resting height of 165.
        dy = 2.3 * std::sin(0.9 * spin + p1) + 0.9 * std::sin(2.3 * spin + p2);
    }
    return {left ? 50.0 : 210.0, 165 + dy};
}

Tangent tangent(QPointF m1, double r1, QPointF m2, double r2, bool crossing, QPointF preferred)
{
    const QPointF between = m2 - m1;
    // The distance has a small floor, so coinciding centres do not divide by zero.
    const double d = std::max(std::hypot(between.x(), between.y()), 0.001);
    const double phi = std::atan2(between.y(), between.x());
    const double q = crossing ? r1 + r2 : r1 - r2;
    // The ratio is clamped, so circles too close for this tangent give a touching angle of 0 or π
    // instead of NaN.
    const double delta = std::acos(std::clamp(q / d, -1.0, 1.0));
    const auto candidate = [&](double beta) {
        const QPointF u(std::cos(beta), std::sin(beta));
        return Tangent{m1 + r1 * u, crossing ? m2 - r2 * u : m2 + r2 * u};
    };
    const Tangent plus = candidate(phi + delta);
    const Tangent minus = candidate(phi - delta);
    const auto reach = [&](const Tangent &t) { return QPointF::dotProduct(t.onFirst - m1, preferred); };
    // On a tie the plus candidate wins.
    return reach(minus) > reach(plus) ? minus : plus;
}

// 0 maps to -225°, which is down-left with y downwards, 0.5 to -90°, straight up, and 1 to 45°,
// down-right.
double knobAngle(double value) { return degrees(270 * value - 225); }

double needleAngle(double level)
{
    // The needle passes -90°, straight up, at 0.5.
    const double t = (std::isnan(level) || level < 0) ? 0 : std::min(level, 1.0);
    return degrees(76 * t - 128);
}

bool peakLit(double level) { return level > 0.88; }

KnobLayout knobLayout(std::size_t count)
{
    if (count == 1)
        return {{QPointF(193, 231)}, 10.6, 13.5};
    KnobLayout layout{{QPointF(176, 232), QPointF(214, 232)}, 8.2, 10.5};
    // A count of 0 leaves no centres, and counts above two keep only two.
    layout.centres.resize(std::min<std::size_t>(count, 2));
    return layout;
}

double windingMix(std::uint32_t k)
{
    std::uint32_t v = (k ^ (k >> 15)) * 0x85EBCA77u;
    v ^= v >> 13;
    // Only the low 16 bits are kept, scaled into 0..1.
    return static_cast<double>(v & 0xFFFFu) / 65535.0;
}

double reducedAngle(double radians)
{
    if (!std::isfinite(radians))
        return 0;
    const double turn = 2 * kPi;
    const double r = std::fmod(radians, turn);
    // fmod keeps the sign of its input, so negative remainders move up by one turn. For example,
    // -1 becomes 2π - 1 ≈ 5.28.
    return r < 0 ? r + turn : r;
}

} // namespace harkwell::deck
