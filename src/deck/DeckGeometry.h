#pragma once

// The fixed geometry of the tape-deck picture and the arithmetic that places its moving parts.
// Everything is in design units: a plane 260 wide and 272 high, y downwards, angles in radians
// from +x towards +y (so a growing angle turns clockwise on screen).

#include <QPointF>
#include <QRectF>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace harkwell::deck {

inline constexpr double kDesignWidth = 260;
inline constexpr double kDesignHeight = 272;
inline constexpr double kPi = 3.14159265358979323846;

inline constexpr double kHubRadius = 24;
inline constexpr double kFullPack = 56;
inline constexpr double kFlangeRadius = 62;
inline constexpr QPointF kLeftReel{72, 76};
inline constexpr QPointF kRightReel{188, 76};

constexpr double degrees(double d) { return d * kPi / 180; }

// The six transport keys, index = key: 12 x 13 at y 189.5, 13 apart.
const std::array<QRectF, 6> &keyRects();

// The share of the disc the reels show: 1 at the end, the clamped progress while loaded
// (below 0 or not a number gives 0), 0 without a disc.
double reelProgress(double progress, bool loaded, bool ended);

struct ReelState {
    double leftRadius = kHubRadius;
    double rightRadius = kHubRadius;
    double leftAngle = 0;
    double rightAngle = 0;
};

// Pack radii and reel angles. The two pack areas always sum to one full pack; the reels turn
// by an amount proportional to the change of pack radius, scaled by the disc's length, and
// after the end the take-up reel spins freely with `spin`.
ReelState reelState(double length, double progress, bool loaded, bool ended, double spin);

// The centre of one side's tension-arm roller; the arms sway only while playing.
QPointF armRoller(bool left, bool playing, double spin);

struct Tangent {
    QPointF onFirst;
    QPointF onSecond;
};

// A tangent line between two circles, outer (both on the same side) or crossing, picking of
// the two candidates the one whose first touching point lies most towards `preferred`.
Tangent tangent(QPointF m1, double r1, QPointF m2, double r2, bool crossing, QPointF preferred);

// The pointer of a knob at value v: 0 down-left, 0.5 straight up, 1 down-right.
double knobAngle(double value);

// The needle of a VU meter: 0 at -128 degrees, 1 at -52; above 1 stays at 1, below 0 or not a
// number at 0.
double needleAngle(double level);

// The red lamp over a meter lights strictly above 0.88.
bool peakLit(double level);

struct KnobLayout {
    std::vector<QPointF> centres; // at most two
    double cap = 0;
    double skirt = 0;
};

// One knob is large and central; any other count uses two smaller places (an empty list draws
// none, a third knob has no place).
KnobLayout knobLayout(std::size_t count);

// The unsigned 32-bit mixer that decides the shade of each winding of a tape pack.
double windingMix(std::uint32_t k);

// The linear congruential generator that lays out the brushed-metal texture.
constexpr std::uint32_t nextRandom(std::uint32_t v) { return 1664525u * v + 1013904223u; }

// An angle brought into [0, 2 pi), so that a clock that runs for hours still reaches a gradient
// as a small number.
double reducedAngle(double radians);

} // namespace harkwell::deck
