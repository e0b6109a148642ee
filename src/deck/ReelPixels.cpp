/*
 * Computes reel pixels straight into premultiplied ARGB32 images. PolarField::make works out each
 * device pixel's distance from a centre and its angle step once; ringsLayer, addSheen and packOnto
 * then only index tables by those two values, so a turning reel needs no per-pixel trigonometry,
 * and a sheen turns just by shifting its start step. Colours stay premultiplied throughout and are
 * blended with integer helpers that scale coverage to 0...256. cutWindows stands apart and
 * measures each window's distances itself.
 */
#include "deck/ReelPixels.h"

#include "deck/DeckGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace harkwell::deck {

namespace {

// Turns a signed distance inside an edge, in device pixels, into coverage that ramps linearly over
// one pixel centred on the edge: inside 0 gives 0.5, inside 0.5 or more gives 1, and -0.5 or less
// gives 0.
double coverage(double inside) { return std::clamp(inside + 0.5, 0.0, 1.0); }

// Opacity along one turn from (opacity, location) stops, interpolated linearly.
std::vector<double> sheenTable(SheenStops stops)
{
    std::vector<double> table(PolarField::kSteps);
    const std::vector<std::pair<double, double>> list(stops);
    // Each step is sampled at its middle, l = (i + 0.5) / kSteps, and interpolated between the
    // first later stop whose location is at or past l and the stop before it; past the last stop
    // the last opacity holds, so at least one stop is needed. Example: stops {(0, 0), (1, 0.5),
    // (0, 1)} give step 1024 an l of about 0.2501 and an opacity of about 0.5.
    for (int i = 0; i < PolarField::kSteps; ++i) {
        const double l = (i + 0.5) / PolarField::kSteps;
        double value = list.back().first;
        for (std::size_t k = 1; k < list.size(); ++k) {
            if (l <= list[k].second) {
                const auto [a0, l0] = list[k - 1];
                const auto [a1, l1] = list[k];
                // Two stops at one location make a hard step to the later opacity rather than
                // dividing by zero.
                value = l1 > l0 ? a0 + (a1 - a0) * (l - l0) / (l1 - l0) : a1;
                break;
            }
        }
        table[std::size_t(i)] = value;
    }
    return table;
}

// The step at which a sheen begins, on the same scale as PolarField::step, so that table entry 0
// lines up with the start angle.
int startStep(double start)
{
    return int(std::floor(reducedAngle(start) / (2 * kPi) * PolarField::kSteps)) % PolarField::kSteps;
}

// Premultiplied colour at an opacity.
std::array<int, 4> premultiplied(std::uint32_t colour, double alpha)
{
    // colour is read as 0xRRGGBB; each channel and the alpha byte are scaled by alpha and rounded,
    // e.g. 0xFF8000 at 0.5 gives (128, 64, 0, 128).
    const auto channel = [&](int shift) { return int(std::lround(((colour >> shift) & 0xFF) * alpha)); };
    return {channel(16), channel(8), channel(0), int(std::lround(255 * alpha))};
}

QRgb plus(QRgb a, const std::array<int, 4> &b)
{
    // Adds channel by channel and saturates at 255: the plus-lighter blend the sheen is laid on
    // with.
    return qRgba(std::min(qRed(a) + b[0], 255), std::min(qGreen(a) + b[1], 255), std::min(qBlue(a) + b[2], 255),
                 std::min(qAlpha(a) + b[3], 255));
}

// A premultiplied colour times k / 256, all four channels at once.
inline QRgb times(QRgb c, unsigned k)
{
    // Red and blue lie 16 bits apart, so one multiply scales both, the shift by 8 divides by 256,
    // and the mask drops what spilled into the next byte; alpha and green are shifted down first,
    // so after the multiply they are already back in place and only need masking. k = 256 returns
    // the colour unchanged and k = 0 clears it.
    const unsigned rb = ((c & 0x00FF00FFu) * k >> 8) & 0x00FF00FFu;
    const unsigned ag = (((c >> 8) & 0x00FF00FFu) * k) & 0xFF00FF00u;
    return rb | ag;
}

// Coverage in 0...256.
inline unsigned cover256(double inside)
{
    // The same one-pixel edge ramp as coverage, in integers: inside -0.5 gives 0, inside 0 gives
    // 128, inside 0.5 and above gives 256.
    const double c = inside + 0.5;
    return c <= 0 ? 0u : c >= 1 ? 256u : unsigned(c * 256);
}

inline QRgb plusPacked(QRgb a, QRgb b)
{
    QRgb out = 0;
    // Each of the four bytes is added on its own and capped at 255, so no carry runs into the next
    // channel.
    for (int shift = 0; shift < 32; shift += 8) {
        const unsigned sum = ((a >> shift) & 0xFFu) + ((b >> shift) & 0xFFu);
        out |= std::min(sum, 255u) << shift;
    }
    return out;
}

// Source over destination, premultiplied.
inline QRgb overPacked(QRgb src, QRgb dst) { return src + times(dst, 256 - (qAlpha(src) + (qAlpha(src) >> 7))); }

// The pack body's radial gradient along its radius, opaque.
QRgb bodyAt(double t)
{
    // t is the distance as a fraction of the pack's radius: up to 0.3 the inner colour holds,
    // between stops the bytes are interpolated, and past 1 the outer colour holds.
    struct Stop {
        double at, r, g, b;
    };
    static constexpr Stop stops[] = {{0.3, 0.34, 0.17, 0.1}, {0.82, 0.29, 0.14, 0.075}, {1, 0.19, 0.085, 0.04}};
    const auto byte = [](double v) { return int(std::lround(v * 255)); };
    if (t <= stops[0].at)
        return qRgb(byte(stops[0].r), byte(stops[0].g), byte(stops[0].b));
    for (std::size_t k = 1; k < std::size(stops); ++k) {
        if (t <= stops[k].at) {
            const Stop &a = stops[k - 1];
            const Stop &b = stops[k];
            const double f = (t - a.at) / (b.at - a.at);
            // Interpolated between the gamma-encoded bytes, as the rest of the picture blends.
            const auto lerp = [&](double x, double y) { return int(std::lround(byte(x) + (byte(y) - byte(x)) * f)); };
            return qRgb(lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b));
        }
    }
    return qRgb(byte(stops[2].r), byte(stops[2].g), byte(stops[2].b));
}

} // namespace

QImage ringsLayer(const PolarField &field, const std::vector<Ring> &rings)
{
    // The radial profile, sampled 16 times per device pixel of radius.
    double reach = 0;
    // The profile has to reach the farthest ring's outer edge plus one design unit, so that the
    // last antialiased edge fits inside it.
    for (const Ring &ring : rings)
        reach = std::max(reach, ring.radius + ring.width / 2 + 1);
    const double perUnit = field.scale * 16;
    std::vector<QRgb> profile(std::size_t(reach * perUnit) + 2);
    for (std::size_t k = 0; k < profile.size(); ++k) {
        const double d = double(k) / perUnit;
        double r = 0, g = 0, b = 0, a = 0;
        for (const Ring &ring : rings) {
            // The signed distance to the ring's stroke, converted to device pixels, gives its
            // coverage; each ring is blended premultiplied source-over onto the rings before it,
            // so later rings in the list lie on top.
            const double cover = coverage((ring.width / 2 - std::abs(d - ring.radius)) * field.scale);
            const double alpha = ring.colour.alphaF() * cover;
            if (alpha <= 0)
                continue;
            r = ring.colour.redF() * alpha + r * (1 - alpha);
            g = ring.colour.greenF() * alpha + g * (1 - alpha);
            b = ring.colour.blueF() * alpha + b * (1 - alpha);
            a = alpha + a * (1 - alpha);
        }
        const auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        profile[k] = qRgba(byte(r), byte(g), byte(b), byte(a));
    }
    QImage out(field.size, QImage::Format_ARGB32_Premultiplied);
    std::size_t i = 0;
    for (int y = 0; y < field.size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        // Pixels run in row order, the same order the field's vectors use; each takes the rounded
        // nearest sample for its distance, and distances beyond the profile take its last sample.
        for (int x = 0; x < field.size.width(); ++x, ++i)
            row[x] = profile[std::min(std::size_t(field.distance[i] * perUnit + 0.5), profile.size() - 1)];
    }
    return out;
}

PolarField PolarField::make(const QTransform &transform, QPointF centre, const QRect &rect)
{
    PolarField field;
    field.size = rect.size();
    field.centre = transform.map(centre) - QPointF(rect.topLeft());
    // Only m11, the transform's horizontal scale, is read as the device pixels per design unit.
    field.scale = transform.m11();
    const QPointF c = transform.map(centre);
    const std::size_t n = std::size_t(rect.width()) * std::size_t(rect.height());
    field.distance.resize(n);
    field.step.resize(n);
    std::size_t i = 0;
    // QRect's right and bottom are inclusive, so these loops visit exactly width × height pixels
    // in row order, which is the order every consumer indexes the field in.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x, ++i) {
            // Distances are measured from each pixel's centre; because y grows downward, atan2
            // runs clockwise on screen, and a fraction f of a turn becomes step floor(f × kSteps).
            const double dx = x + 0.5 - c.x();
            const double dy = y + 0.5 - c.y();
            field.distance[i] = float(std::sqrt(dx * dx + dy * dy) / field.scale);
            const double a = reducedAngle(std::atan2(float(dy), float(dx)));
            field.step[i] = std::uint16_t(int(a / (2 * kPi) * kSteps) % kSteps);
        }
    }
    return field;
}

std::string PolarField::key(const QTransform &transform, QPointF centre, const QRect &rect)
{
    const QPointF c = transform.map(centre) - QPointF(rect.topLeft());
    // Only the centre's offset within the rectangle and the scale enter the key, printed to 6 and
    // 9 decimals, not the rectangle's own position, so two reels with the same sub-pixel offset
    // and size share one field.
    return QString::asprintf("%dx%d@%.6f,%.6f/%.9f", rect.width(), rect.height(), c.x(), c.y(), transform.m11())
        .toStdString();
}

void addSheen(QImage &layer, const PolarField &field, double inner, double start, SheenStops stops,
              std::uint32_t colour)
{
    // layer must match the field's size and be premultiplied ARGB32, since its rows are read as
    // QRgb in step with the field's indices.
    const std::vector<double> table = sheenTable(stops);
    std::vector<std::array<int, 4>> colours(table.size());
    for (std::size_t k = 0; k < table.size(); ++k)
        colours[k] = premultiplied(colour, table[k]);
    const int first = startStep(start);
    std::size_t i = 0;
    for (int y = 0; y < field.size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(layer.scanLine(y));
        for (int x = 0; x < field.size.width(); ++x, ++i) {
            // Pixels nearer than inner are skipped; within the one-pixel band at inner, each
            // premultiplied channel of the sheen is scaled by the coverage and rounded.
            const double cover = coverage((field.distance[i] - inner) * field.scale);
            if (cover <= 0)
                continue;
            // Steps are counted from the sheen's start, and adding kSteps keeps the difference
            // non-negative before the modulo: step 10 with first 4000 reads entry 106.
            auto add = colours[std::size_t((field.step[i] - first + PolarField::kSteps) % PolarField::kSteps)];
            if (cover < 1) {
                for (int &v : add)
                    v = int(v * cover + 0.5);
            }
            row[x] = plus(row[x], add);
        }
    }
}

QImage packLayer(const PolarField &field, const QImage &windings, double pack, double sheenStart, SheenStops sheen,
                 std::uint32_t sheenColour)
{
    QImage out(field.size, QImage::Format_ARGB32_Premultiplied);
    // Blending through packOnto onto a transparent image leaves exactly the pack's own
    // premultiplied pixels.
    out.fill(Qt::transparent);
    packOnto(out, QPoint(), field, windings, pack, sheenStart, sheen, sheenColour);
    return out;
}

void packOnto(QImage &target, QPoint at, const PolarField &field, const QImage &windings, double pack,
              double sheenStart, SheenStops sheen, std::uint32_t sheenColour)
{
    // The radius, in design units, where the winding layer begins; more than a pixel inside it
    // nothing is drawn.
    constexpr double hubEdge = 23;
    const std::vector<double> table = sheenTable(sheen);
    std::vector<std::array<int, 4>> colours(table.size());
    for (std::size_t k = 0; k < table.size(); ++k)
        colours[k] = premultiplied(sheenColour, table[k]);
    // The body gradient is tabulated at 512 radii from 0 to pack, so each pixel costs a single
    // lookup.
    std::array<QRgb, 512> body{};
    for (std::size_t k = 0; k < body.size(); ++k)
        body[k] = bodyAt(double(k) / double(body.size() - 1));

    std::vector<QRgb> packed(colours.size());
    for (std::size_t k = 0; k < colours.size(); ++k)
        packed[k] = qRgba(colours[k][0], colours[k][1], colours[k][2], colours[k][3]);

    const int first = startStep(sheenStart);
    const double s = field.scale;
    // Maps a distance to a body index: with pack 40, d = 20 gives index 255, about t = 0.499.
    const double toBody = double(body.size() - 1) / pack;
    // Beyond these thresholds an edge's coverage is known to be full, so cover256 is only computed
    // within a device pixel of either edge.
    const double hubLimit = hubEdge + 1 / s; // fully past the hub's edge beyond this
    const double packLimit = pack - 1 / s;   // fully inside the pack below this
    // The hub, opaque, covers everything well inside its edge.
    const double hidden = hubEdge - 1 / s;
    // reach, in device pixels, bounds a box round the centre; clipping it to the target as well
    // keeps writes inside the target when the field hangs over its edge.
    const double reach = (pack + 1) * s;
    // Only the part of the field that lies on the target and within reach of the pack.
    const int top = std::max({0, int(field.centre.y() - reach), -at.y()});
    const int bottom = std::min({field.size.height(), int(field.centre.y() + reach) + 1, target.height() - at.y()});
    const int left = std::max({0, int(field.centre.x() - reach), -at.x()});
    const int right = std::min({field.size.width(), int(field.centre.x() + reach) + 1, target.width() - at.x()});
    for (int y = top; y < bottom; ++y) {
        // windings is read at the field's own row and column, so it must be the field's size,
        // while target rows are shifted by at.
        const auto *texture = reinterpret_cast<const QRgb *>(windings.constScanLine(y));
        auto *row = reinterpret_cast<QRgb *>(target.scanLine(y + at.y())) + at.x();
        std::size_t i = std::size_t(y) * std::size_t(field.size.width()) + std::size_t(left);
        for (int x = left; x < right; ++x, ++i) {
            const double d = field.distance[i];
            if (d >= pack + 1 / s || d < hidden)
                continue;
            QRgb base = body[std::min(std::size_t(d * toBody), body.size() - 1)];
            // outer is the coverage of the pack's outer edge, 256 well inside it.
            const unsigned outer = d < packLimit ? 256u : cover256((pack - d) * s);
            if (outer == 0)
                continue;
            // The winding layer's coverage is the outer coverage times the hub-edge coverage, over
            // 256; at scale 2 a pixel at d = 23 takes 128 from the hub edge.
            const unsigned ring = d > hubLimit ? outer : (outer * cover256((d - hubEdge) * s)) >> 8;
            // Since the colour is premultiplied, scaling all four channels fades the body at the
            // pack's outer edge.
            if (outer < 256)
                base = times(base, outer);
            // Where the winding layer has no coverage, just inside hubEdge, only the body is
            // blended onto the target.
            if (ring == 0) {
                row[x] = overPacked(base, row[x]);
                continue;
            }
            const QRgb add = packed[std::size_t((field.step[i] - first + PolarField::kSteps) % PolarField::kSteps)];
            // The sheen entry is added onto the winding texture only when it is not all zero.
            QRgb layer = add ? plusPacked(texture[x], add) : texture[x];
            if (ring < 256)
                layer = times(layer, ring);
            // The winding layer goes over the body and both go over the target; overPacked turns
            // alpha 0...255 into 0...256 by adding alpha >> 7, so an opaque source replaces the
            // destination and a transparent one leaves it unchanged.
            row[x] = overPacked(overPacked(layer, base), row[x]);
        }
    }
}

void cutWindows(QImage &layer, QPoint origin, const QTransform &transform, const std::vector<QPointF> &centres,
                double radius)
{
    const double s = transform.m11();
    for (const QPointF centre : centres) {
        const QPointF c = transform.map(centre);
        // Each window's device box is widened by a pixel for its antialiased edge, then moved into
        // the layer's coordinates and clipped to the layer.
        const QRect box =
            QRect(QPoint(int(std::floor(c.x() - radius * s)) - 1, int(std::floor(c.y() - radius * s)) - 1),
                  QPoint(int(std::ceil(c.x() + radius * s)) + 1, int(std::ceil(c.y() + radius * s)) + 1))
                .translated(-origin)
                .intersected(layer.rect());
        for (int y = box.top(); y <= box.bottom(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(layer.scanLine(y));
            for (int x = box.left(); x <= box.right(); ++x) {
                const double dx = x + origin.x() + 0.5 - c.x();
                const double dy = y + origin.y() + 0.5 - c.y();
                const double d = std::sqrt(dx * dx + dy * dy) / s;
                // Each pixel keeps 256 - inside parts in 256: fully inside a window it turns
                // transparent, on the edge (inside 128) it is halved, and where windows overlap
                // their cuts multiply.
                const unsigned inside = cover256((radius - d) * s);
                if (inside > 0)
                    row[x] = times(row[x], 256 - inside);
            }
        }
    }
}

} // namespace harkwell::deck
