// The moving heart of the deck: reels whose packs follow the progress, the tape path over the
// rollers to the head, the tension arms, the head block and the end-of-disc picture.

#include "deck/DeckParts.h"

#include <cmath>

namespace harkwell::deck {

namespace {

// One tape colour for the threaded path and the loose end, so both read as the same tape.
const QColor kTape = rgb(0.29, 0.13, 0.06);
// Guide roller centres, left first; sidePath indexes this by side, 0 for left and 1 for right.
constexpr QPointF kGuide[2] = {{88, 155}, {172, 155}};
// Where each side's tape meets the head, indexed like kGuide; the tangent to these uses radius 0,
// so the last leg runs straight to a point.
constexpr QPointF kHead[2] = {{106, 160}, {154, 160}};

// Radians in screen coordinates (y down), so the angle grows clockwise, matching polar.
double angleOf(QPointF v) { return std::atan2(v.y(), v.x()); }

// Qt measures angles in degrees counter-clockwise on screen; the deck's angles grow clockwise.
void arc(QPainterPath &path, QPointF centre, double radius, double from, double sweep)
{
    // arcTo takes the circle's bounding square, not a centre and radius.
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // Negating both the start and the sweep turns the deck's clockwise radians into Qt's
    // counter-clockwise degrees. For example, from = π/2 (straight down on screen) becomes -90°,
    // which Qt also places at the bottom.
    path.arcTo(box, -from * 180 / kPi, -sweep * 180 / kPi);
}

// One side of the threading: a straight run from the pack to the arm roller, a wrap round that
// roller, a straight run to the guide, a wrap round the guide, then a straight run to the head.
QPainterPath sidePath(const ReelState &reels, bool left, bool playing, double spin)
{
    // Index into kGuide and kHead.
    const int side = left ? 0 : 1;
    const QPointF c = left ? kLeftReel : kRightReel;
    // The pack's current radius, so the tape leaves the pack's edge as the pack grows or shrinks.
    const double r = left ? reels.leftRadius : reels.rightRadius;
    // The arm roller's position depends on playing and spin, so the path is rebuilt on every
    // picture.
    const QPointF a = armRoller(left, playing, spin);
    const QPointF g = kGuide[side];
    const QPointF h = kHead[side];
    // Radii used here: 3.6 for the arm roller, 6 for the guide, 0 for the head point.
    const Tangent packToArm = tangent(c, r, a, 3.6, false, {left ? -1.0 : 1.0, 0});
    const Tangent armToGuide = tangent(a, 3.6, g, 6, true, {0, 1});
    const Tangent guideToHead = tangent(g, 6, h, 0, false, {left ? 0.5 : -0.5, -1});

    // q and u are where the tape meets and leaves the arm roller; v and w are where it meets and
    // leaves the guide. Each angle is measured from that roller's centre.
    const double q = angleOf(packToArm.onSecond - a);
    const double u = angleOf(armToGuide.onFirst - a);
    const double v = angleOf(armToGuide.onSecond - g);
    const double w = angleOf(guideToHead.onFirst - g);
    // The path starts at the touch point on the pack.
    QPainterPath path(packToArm.onFirst);
    path.lineTo(packToArm.onSecond);
    // Under the arm roller and over the guide roller: the left side turns back at the arm and
    // forward at the guide, the right side the other way round.
    arc(path, a, 3.6, q, left ? -reducedAngle(q - u) : reducedAngle(u - q));
    // The arc ends where the tape leaves the arm roller, so this is the free span to the guide.
    path.lineTo(armToGuide.onSecond);
    // The guide wrap runs from v toward w, with the sign mirrored from the arm's wrap.
    arc(path, g, 6, v, left ? reducedAngle(w - v) : -reducedAngle(v - w));
    path.lineTo(h);
    return path;
}

} // namespace

// Each side is drawn twice. A shadow copy 1.2 units lower and slightly wider (1.3 against 1.25)
// goes first, and the tape covers it. Round joins on the tape hide the corners where the arcs meet
// the lines.
void tapePath(QPainter &p, const ReelState &reels, bool playing, double spin)
{
    for (const bool left : {true, false}) {
        const QPainterPath path = sidePath(reels, left, playing, spin);
        stroke(p, path.translated(0, 1.2), pen(black(0.3), 1.3));
        stroke(p, path, pen(kTape, 1.25, Qt::FlatCap, Qt::RoundJoin));
    }
}

// The chrome gradient spans 149.4 to 160.6, which is 155 ± 5.6, exactly the roller's height. The
// shadow bounds are the roller's 11.2-unit square.
void guideRollers(QPainter &p)
{
    for (const QPointF g : kGuide) {
        const QPainterPath roller = circle(g, 5.6);
        raised(p, QRectF(g.x() - 5.6, g.y() - 5.6, 11.2, 11.2), 1.0, 1.1, 0.45,
               [&](QPainter &lp) { fill(lp, roller, chrome(149.4, 160.6)); });
        // The outline goes on the main painter after the layer, so it is neither blurred nor
        // shadowed.
        stroke(p, roller, pen(black(0.45), 0.4));
        // The cap's highlight sits up-left of the centre: 0.8 units left, and at y 154, one unit
        // above the 155 centre.
        const QPointF focus(g.x() - 0.8, 154);
        // The gradient's radius of 3.2 is wider than the 2.6 cap, so the edge stops short of the
        // full grey 0.6.
        QRadialGradient cap(focus, 3.2, focus, 0.2);
        cap.setColorAt(0, white(1));
        cap.setColorAt(1, grey(0.6));
        const QPainterPath centre = circle(g, 2.6);
        fill(p, centre, cap);
        stroke(p, centre, pen(black(0.4), 0.35));
    }
}

// Each arm pivots at a fixed height of 150, 4 units from its roller toward the deck's middle.
void tensionArms(QPainter &p, bool playing, double spin)
{
    for (const bool left : {true, false}) {
        const QPointF a = armRoller(left, playing, spin);
        const QPointF pivot(left ? a.x() + 4 : a.x() - 4, 150);
        const QPainterPath arm = line(pivot, a);
        // The bounds are grown by 2 on every side to cover the 3.2-wide round-capped stroke, whose
        // half-width is 1.6.
        const QRectF bounds = QRectF(pivot, a).normalized().adjusted(-2, -2, 2, 2);
        raised(p, bounds, 1.0, 1.1, 0.45, [&](QPainter &lp) { stroke(lp, arm, pen(grey(0.11), 3.2, Qt::RoundCap)); });
        // A thin white copy shifted up and left serves as a highlight along the arm.
        stroke(p, arm.translated(-0.6, -0.4), pen(white(0.22), 0.6, Qt::RoundCap));
        const QPainterPath roller = circle(a, 3.6);
        // The chrome spans the roller's own height, so the shading stays the same wherever the arm
        // has moved it.
        fill(p, roller, chrome(a.y() - 3.6, a.y() + 3.6));
        stroke(p, roller, pen(black(0.5), 0.4));
    }
}

void headBlock(QPainter &p)
{
    QPainterPath block;
    // A 54 by 25 unit block with its two lower corners cut off.
    block.addPolygon(QPolygonF({{103, 146}, {157, 146}, {157, 162}, {148, 171}, {112, 171}, {103, 162}}));
    block.closeSubpath();
    // The chrome is drawn inside the shadowed layer; the 0.72-opaque light grey drawn over it then
    // softens it.
    raised(p, QRectF(103, 146, 54, 25), 2.4, 2.2, 0.38, [&](QPainter &lp) { fill(lp, block, chrome(146, 171)); });
    fill(p, block, faded(grey(0.9), 0.72));
    // A 0.9-high highlight strip just inside the top edge, inset 0.5 at each end.
    p.fillRect(QRectF(103.5, 146.2, 53, 0.9), white(1));
    stroke(p, block, pen(black(0.45), 0.5));
    // The white copy sits 0.7 lower and the dark copy is drawn over it, leaving a light edge under
    // the letters.
    text(p, QStringLiteral("HI-FI"), Face::rounded, Weight::black, 9.5, {130, 158.1}, white(0.9));
    text(p, QStringLiteral("HI-FI"), Face::rounded, Weight::black, 9.5, {130, 157.4}, grey(0.16));
}

// Fifteen points with t from 0 to 1. The angle runs from rightAngle+0.4 to rightAngle+1.45. The
// radius grows from 55.4 to 68.4, plus a wobble of up to 2.2·t whose phase moves with spin. At t =
// 0 the wobble is zero, so the tape leaves the reel at a fixed radius while its free end flutters.
void looseEnd(QPainter &p, double rightAngle, double spin)
{
    QPainterPath end;
    for (int i = 0; i < 15; ++i) {
        const double t = i / 14.0;
        const double angle = rightAngle + 0.4 + 1.05 * t;
        const double radius = 55.4 + 13 * std::pow(t, 1.4) + 2.2 * t * std::sin(5 * t + 11 * spin);
        const QPointF point = polar(kRightReel, radius, angle);
        if (i == 0)
            end.moveTo(point);
        else
            end.lineTo(point);
    }
    // The shadow copy is 1.4 units lower and drawn first.
    stroke(p, end.translated(0, 1.4), pen(black(0.28), 1.7, Qt::RoundCap, Qt::RoundJoin));
    stroke(p, end, pen(kTape, 1.7, Qt::RoundCap, Qt::RoundJoin));
}

void bareSpindles(QPainter &p)
{
    // Fixed positions with no turning angle: the well, spindle and spokes never move.
    for (const QPointF s : {QPointF(72, 76), QPointF(188, 76)}) {
        const QPainterPath well = circle(s, 13);
        raised(p, QRectF(s.x() - 13, s.y() - 13, 26, 26), 1.4, 1.4, 0.4, [&](QPainter &lp) {
            const QPointF focus(s.x() - 3, s.y() - 4);
            QRadialGradient g(focus, 16, focus, 1);
            g.setColorAt(0, grey(0.2));
            g.setColorAt(1, grey(0.07));
            fill(lp, well, g);
        });
        stroke(p, well, pen(white(0.35), 0.4));
        // A faint inner ring at radius 10.5, between the well's edge and the spindle.
        stroke(p, circle(s, 10.5), pen(white(0.08), 0.5));
        const QPainterPath spindle = circle(s, 6);
        fill(p, spindle, chrome(s.y() - 6, s.y() + 6));
        stroke(p, spindle, pen(black(0.45), 0.5));
        QPainterPath spokes;
        // Three spokes 120° apart, offset by 0.5 radians, each 3.6 long.
        for (int j = 0; j < 3; ++j) {
            spokes.moveTo(s);
            spokes.lineTo(polar(s, 3.6, 0.5 + 2 * kPi * j / 3));
        }
        stroke(p, spokes, pen(grey(0.13), 1.3, Qt::RoundCap));
    }
}

namespace {

const std::uint32_t kSheenColour = 0xFFDBB8; // rgb(1, 0.86, 0.72)

} // namespace

// Both passes derive each ring from its index alone, so a larger pack only adds rings at the
// outside and never changes the inner ones. For example, pack 30 gives 10 fine rings: n = 9 is at
// 29.98, and n = 10 would be at 30.6.
std::vector<Ring> windingRings(double pack)
{
    std::vector<Ring> rings;
    for (std::uint32_t n = 0;; ++n) {
        const double r = 24.4 + 0.62 * n;
        if (r >= pack)
            break;
        // windingMix is seeded by the ring index, so a given fine ring keeps its tone on every
        // frame. Above 0.5 it gets a faint white, and below 0.5 a black.
        const double h = windingMix(n * 0x9E3779B1u);
        const QColor colour = h > 0.5 ? white((h - 0.5) * 0.13) : black((0.5 - h) * 0.3);
        rings.push_back({r, 0.55, colour});
    }
    // Three counters stepped by fixed amounts after each band give band k its spacing, width and
    // tone from k alone. The band sequence is therefore the same for every pack, only cut off at
    // pack − 1.
    std::uint32_t a = 0x9E3779B1u;
    std::uint32_t b = 0x17156075u;
    std::uint32_t cc = 0xDAA66D13u;
    for (double r = 26.5; r < pack - 1;) {
        const double u = windingMix(cc);
        const double w = windingMix(b) * 2.4 + 0.8;
        const QColor colour =
            u > 0.5 ? faded(rgb(0.72, 0.48, 0.34), (u - 0.5) * 0.22 + 0.1) : black((0.5 - u) * 0.2 + 0.07);
        rings.push_back({r, w, colour});
        r += windingMix(a) * 6.5 + 3.2;
        a += 0x17156075u;
        b += 0x8D12DFDu;
        cc += 0x538453D7u;
    }
    return rings;
}

void reel(QPainter &p, DeckRenderer &cache, bool left, double pack, double angle)
{
    const QPointF c = left ? kLeftReel : kRightReel;
    const std::string side = left ? "left" : "right";
    const auto box = [&](double r) { return QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r); };

    // Below 24.5 there is no pack to draw: the first fine ring is at 24.4, and the hub and flange
    // are drawn regardless.
    if (pack > 24.5) {
        // The shadow of a round pack changes with its radius only; made again for every
        // sixteenth of a unit, far below what its blur can show.
        const double shadowRadius = std::round(pack * 16) / 16;
        put(p, cache.cached(p, side + ":pack-shadow", shadowRadius, [&] {
            return shadowOf(p, box(shadowRadius), 2.4, 2.2, 0.38,
                            [&](QPainter &lp) { fill(lp, circle(c, shadowRadius), black(1)); });
        }));

        // The winding layer, with the sheen that stays put already added; the sheen that turns
        // at half the reel's speed is added on every picture, and the layer is cut to the ring
        // between the hub and the pack's edge and laid over the pack's body. The rings stop
        // inside the pack, so the layer is made again only when a ring comes or goes.
        const QRect area = deviceRect(p, box(kFullPack + 1));
        // The polar field covers the area of a full pack plus one unit, and is shared by
        // ringsLayer, addSheen and packOnto.
        const PolarField &field = cache.polarField(p, c, area);
        const std::vector<Ring> rings = windingRings(pack);
        // The ring count stands for the whole ring set, since windingRings always yields the same
        // rings in the same order for a given count.
        const Offscreen &texture = cache.cached(p, "windings:" + side, double(rings.size()), [&] {
            Offscreen layer{ringsLayer(field, rings), area.topLeft()};
            addSheen(
                layer.image, field, 23, degrees(205),
                {{0, 0}, {0.44, 0.07}, {0.08, 0.16}, {0, 0.3}, {0, 0.47}, {0.26, 0.57}, {0.03, 0.66}, {0, 0.8}, {0, 1}},
                kSheenColour);
            return layer;
        });
        const SheenStops turning = {{0, 0},   {0.07, 0.05}, {0, 0.12},    {0, 0.36}, {0.05, 0.42},
                                    {0, 0.5}, {0, 0.71},    {0.06, 0.78}, {0, 0.86}, {0, 1}};
        // When pixels can be written straight into the painter's image, the pack goes there
        // directly. Otherwise it is made as a separate layer and composited. Both paths turn the
        // sheen by angle/2.
        if (QImage *target = directTarget(p))
            packOnto(*target, area.topLeft(), field, texture.image, pack, angle / 2, turning, kSheenColour);
        else
            put(p, Offscreen{packLayer(field, texture.image, pack, angle / 2, turning, kSheenColour), area.topLeft()});
        stroke(p, circle(c, pack - 0.3), pen(faded(rgb(0.85, 0.62, 0.48), 0.5), 0.45));
        stroke(p, circle(c, pack), pen(black(0.35), 0.35));
    }

    // Flange: a disc whose shading stays put, with three windows that turn with the reel.
    Offscreen flange = cache.cached(p, side + ":flange", 0, [&] {
        // The flange is padded by 2 pixels around its box.
        return paintOffscreen(p, box(kFlangeRadius), 2, [&](QPainter &lp) {
            const QPainterPath disc = circle(c, kFlangeRadius);
            fill(lp, disc, white(0.11));
            QLinearGradient shine(c - QPointF(44, 44), c + QPointF(44, 44));
            shine.setColorAt(0, white(0.34));
            shine.setColorAt(0.5, white(0.04));
            shine.setColorAt(1, black(0.1));
            fill(lp, disc, shine);
            stroke(lp, disc, pen(white(0.85), 0.8));
            stroke(lp, disc, pen(black(0.28), 0.45));
            QPainterPath rim;
            // A highlight arc on radius 60, starting 210° clockwise from the right (upper left)
            // and running 50° further clockwise.
            rim.arcMoveTo(box(60), -210);
            rim.arcTo(box(60), -210, -50);
            stroke(lp, rim, pen(white(0.9), 1.6, Qt::RoundCap));
        });
    });
    // flange is a copy of the cached layer, so cutting the windows into it leaves the cached disc
    // whole for the next frame.
    std::vector<QPointF> windows;
    QPainterPath windowEdges;
    for (int j = 0; j < 3; ++j) {
        // Three window centres at radius 42, 120° apart, turning with angle.
        windows.push_back(polar(c, 42, angle + 2 * kPi * j / 3));
        windowEdges.addPath(circle(windows.back(), 12.5));
    }
    // The painter's transform maps the design-unit window centres onto the layer's device pixels.
    cutWindows(flange.image, flange.origin, p.transform(), windows, 12.5);
    put(p, flange);
    // The window edges are stroked after the flange is put, so they sit on top of it.
    stroke(p, windowEdges, pen(white(0.85), 0.8));

    // Hub and spindle; only the ribs and drive teeth turn.
    put(p, cache.cached(p, side + ":hub", 0, [&] {
        // The 12-pixel pad leaves room for the raised hub shadow's blur and drop inside the cached
        // layer.
        return paintOffscreen(p, box(24), 12, [&](QPainter &lp) {
            const QPainterPath hub = circle(c, 23);
            raised(lp, box(23), 1.0, 1.1, 0.45, [&](QPainter &llp) {
                const QPointF focus(c.x() - 5, c.y() - 8);
                QRadialGradient g(focus, 36, focus, 1);
                g.setColorAt(0, white(1));
                g.setColorAt(0.7, grey(0.82));
                g.setColorAt(1, grey(0.57));
                fill(llp, hub, g);
            });
            stroke(lp, hub, pen(black(0.45), 0.6));
            const QPainterPath spindle = circle(c, 8);
            fill(lp, spindle, chrome(c.y() - 8, c.y() + 8));
            stroke(lp, spindle, pen(black(0.4), 0.5));
        });
    }));
    QPainterPath ribs;
    // Twelve ribs 30° apart, from radius 9 to 20, turning with the reel.
    for (int m = 0; m < 12; ++m) {
        ribs.moveTo(polar(c, 9, angle + m * kPi / 6));
        ribs.lineTo(polar(c, 20, angle + m * kPi / 6));
    }
    stroke(p, ribs, pen(black(0.25), 0.5));
    stroke(p, circle(c, 20), pen(black(0.22), 0.5));
    QPainterPath teeth;
    // Three drive teeth like the bare spindle's spokes, but 4.5 long and turning with angle.
    for (int j = 0; j < 3; ++j) {
        teeth.moveTo(c);
        teeth.lineTo(polar(c, 4.5, angle + 0.5 + 2 * kPi * j / 3));
    }
    stroke(p, teeth, pen(grey(0.13), 1.5, Qt::RoundCap));
}

} // namespace harkwell::deck
