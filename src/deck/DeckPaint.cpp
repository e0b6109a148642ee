/*
 * Provides painting helpers for the deck. The colour, pen, path and gradient shorthands are thin
 * wrappers over Qt. Soft shadows and blurs come from an offscreen layer: paintOffscreen paints
 * content into a premultiplied image aligned to device pixels under the painter's transform.
 * blurAlpha then replaces it with a blurred black coverage mask, and put draws the layer back with
 * no transform at its pixel origin. brush draws the brushed-metal streaks from nextRandom. text
 * lays strings out as paths at a 100-pixel font and scales them, so sizes below a pixel stay
 * smooth.
 */
#include "deck/DeckPaint.h"

#include "deck/DeckGeometry.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace harkwell::deck {

QColor grey(double g) { return QColor::fromRgbF(float(g), float(g), float(g)); }
QColor white(double alpha) { return QColor::fromRgbF(1, 1, 1, float(alpha)); }
QColor black(double alpha) { return QColor::fromRgbF(0, 0, 0, float(alpha)); }
QColor rgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

QColor faded(QColor colour, double alpha)
{
    // The given alpha multiplies the colour's existing alpha instead of replacing it.
    colour.setAlphaF(float(colour.alphaF() * alpha));
    return colour;
}

QPen pen(const QColor &colour, double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    QPen out(colour, width, Qt::SolidLine, cap, join);
    // A miter limit of 5 allows sharp corners at joins up to that ratio; sharper corners are
    // beveled.
    out.setMiterLimit(5);
    return out;
}

QPainterPath circle(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath roundedRect(const QRectF &rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath line(QPointF from, QPointF to)
{
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

QPointF polar(QPointF centre, double radius, double angle)
{
    return centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
}

QLinearGradient chrome(double y0, double y1)
{
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, white(1));
    g.setColorAt(0.45, grey(0.73));
    g.setColorAt(0.55, grey(0.5));
    g.setColorAt(1, grey(0.84));
    return g;
}

QLinearGradient vertical(double y0, double y1, std::initializer_list<QColor> colours)
{
    QLinearGradient g(0, y0, 0, y1);
    // The stops are evenly spaced: two colours sit at 0 and 1, three at 0, 0.5 and 1. The floor of
    // 1 keeps a single colour at 0 instead of dividing by zero.
    const double last = std::max<double>(double(colours.size()) - 1, 1);
    double i = 0;
    for (const QColor &c : colours)
        g.setColorAt(i++ / last, c);
    return g;
}

void fill(QPainter &p, const QPainterPath &path, const QBrush &brush) { p.fillPath(path, brush); }

void stroke(QPainter &p, const QPainterPath &path, const QPen &pen) { p.strokePath(path, pen); }

QRect deviceRect(const QPainter &p, const QRectF &bounds)
{
    const QRectF mapped = p.transform().mapRect(bounds);
    const QPoint topLeft(int(std::floor(mapped.left())), int(std::floor(mapped.top())));
    const QPoint bottomRight(int(std::ceil(mapped.right())), int(std::ceil(mapped.bottom())));
    // QRect counts its bottom-right pixel as inside, hence the minus one. For example, a mapped
    // span of 10.2 to 20.7 becomes left 10 and right 20, covering pixels 10 to 20.
    return QRect(topLeft, bottomRight - QPoint(1, 1));
}

namespace {

// This is the horizontal scale of the transform, used to turn design-unit radii and offsets into
// device pixels.
double scaleOf(const QPainter &p) { return p.transform().m11(); }

} // namespace

Offscreen paintOffscreen(QPainter &p, const QRectF &bounds, int pad, const Content &content)
{
    QRect rect = deviceRect(p, bounds).adjusted(-pad, -pad, pad, pad);
    if (p.device())
        rect = rect.intersected(QRect(-pad, -pad, p.device()->width() + 2 * pad, p.device()->height() + 2 * pad));
    // The size has a floor of 1 by 1, so an empty intersection still gives a valid image.
    Offscreen out{QImage(rect.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied), rect.topLeft()};
    // The image is cleared first, because a fresh QImage's pixels are uninitialised.
    out.image.fill(Qt::transparent);
    QPainter lp(&out.image);
    lp.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The painter's own transform is applied first, then the shift by the layer's origin. Content
    // therefore lands on the same device pixels it would have covered on the target.
    lp.setTransform(p.transform() * QTransform::fromTranslate(-rect.x(), -rect.y()));
    content(lp);
    return out;
}

QImage *directTarget(QPainter &p)
{
    QPaintDevice *device = p.device();
    // It returns the image only for direct, unclipped, fully opaque source-over painting into a
    // premultiplied ARGB image. Any other case gives null.
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied || p.hasClipping() || p.opacity() != 1.0 ||
        p.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    return image;
}

void put(QPainter &p, const Offscreen &layer)
{
    p.save();
    // The layer's origin is in device pixels, so it is placed without the design transform.
    p.resetTransform();
    p.drawImage(layer.origin, layer.image);
    p.restore();
}

namespace {

// Three sigma plus 2 pixels leaves room for the blur's spread, e.g. sigma 2 gives a pad of 8.
int padFor(double sigma) { return int(std::ceil(3 * sigma)) + 2; }

// Box widths whose three passes together approximate a Gaussian of sigma.
std::array<int, 3> boxesFor(double sigma)
{
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    // m is how many of the three passes use the narrower box. For sigma 2: the ideal width is √17
    // ≈ 4.12, lower becomes 3 (odd), upper 5, and m = round((48 - 27 - 36 - 9) / -16) = round(1.5)
    // = 2. The boxes are then 3, 3 and 5.
    const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4));
    std::array<int, 3> out{};
    for (int i = 0; i < 3; ++i)
        out[std::size_t(i)] = i < m ? lower : upper;
    return out;
}

// One horizontal box pass over a row.
void rowPass(const std::uint8_t *in, std::uint8_t *out, int count, int radius)
{
    const int width = 2 * radius + 1;
    int sum = 0;
    // The window covers in[i - radius .. i + radius], and it starts with the first `radius` values
    // before the loop adds in[radius] at i = 0. Positions outside the row add nothing but still
    // count in the divisor, so edges fade as if transparent beyond.
    for (int i = 0; i < std::min(radius, count); ++i)
        sum += in[i];
    for (int i = 0; i < count; ++i) {
        if (i + radius < count)
            sum += in[i + radius];
        if (i - radius - 1 >= 0)
            sum -= in[i - radius - 1];
        // Adding half the width rounds to nearest instead of down.
        out[i] = std::uint8_t((sum + width / 2) / width);
    }
}

// One vertical box pass over a whole plane, a row at a time with a running sum per column,
// so that memory is read in order.
void columnPass(const std::uint8_t *in, std::uint8_t *out, int w, int h, int radius, std::vector<int> &sums)
{
    const int width = 2 * radius + 1;
    // `sums` comes from the caller and is reset here, so its storage is reused across passes.
    sums.assign(std::size_t(w), 0);
    const auto row = [&](int y) { return in + std::size_t(y) * std::size_t(w); };
    for (int y = 0; y < std::min(radius, h); ++y) {
        for (int x = 0; x < w; ++x)
            sums[std::size_t(x)] += row(y)[x];
    }
    for (int y = 0; y < h; ++y) {
        if (y + radius < h) {
            const std::uint8_t *add = row(y + radius);
            for (int x = 0; x < w; ++x)
                sums[std::size_t(x)] += add[x];
        }
        if (y - radius - 1 >= 0) {
            const std::uint8_t *drop = row(y - radius - 1);
            for (int x = 0; x < w; ++x)
                sums[std::size_t(x)] -= drop[x];
        }
        std::uint8_t *target = out + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x)
            target[x] = std::uint8_t((sums[std::size_t(x)] + width / 2) / width);
    }
}

} // namespace

void blurAlpha(QImage &image, double sigma, double opacity)
{
    const int w = image.width();
    const int h = image.height();
    // Only alpha is kept from the image. The colours are discarded, and the output below is black.
    std::vector<std::uint8_t> a(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            a[std::size_t(y) * std::size_t(w) + std::size_t(x)] = std::uint8_t(qAlpha(row[x]));
    }
    // A wide blur loses nothing when made on a coarser grid: blocks of f x f pixels are
    // averaged, blurred with sigma / f and spread back bilinearly.
    const int f = std::clamp(int(sigma / 3), 1, 4);
    // These are ceiling divisions, so the last coarse block may be partial. For example, sigma 9
    // gives f = 3, and a width of 100 becomes 34 coarse columns.
    const int cw = (w + f - 1) / f;
    const int ch = (h + f - 1) / f;
    std::vector<std::uint8_t> coarse(std::size_t(cw) * std::size_t(ch));
    for (int cy = 0; cy < ch; ++cy) {
        for (int cx = 0; cx < cw; ++cx) {
            int sum = 0, n = 0;
            for (int y = cy * f; y < std::min(h, cy * f + f); ++y) {
                for (int x = cx * f; x < std::min(w, cx * f + f); ++x, ++n)
                    sum += a[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            }
            // n counts only the pixels inside the image, so partial edge blocks are true averages.
            // n is never 0 because each block starts inside the image.
            coarse[std::size_t(cy) * std::size_t(cw) + std::size_t(cx)] = std::uint8_t((sum + n / 2) / n);
        }
    }
    std::vector<std::uint8_t> scratch(coarse.size());
    // When sigma / f is 0.2 or less, the blur is skipped and only the block averaging remains.
    if (sigma / f > 0.2) {
        std::vector<int> sums;
        for (const int box : boxesFor(sigma / f)) {
            const int radius = (box - 1) / 2;
            for (int y = 0; y < ch; ++y)
                rowPass(&coarse[std::size_t(y) * std::size_t(cw)], &scratch[std::size_t(y) * std::size_t(cw)], cw,
                        radius);
            // The row pass writes into scratch and the column pass writes back into coarse, so
            // each of the three boxes starts from the previous result.
            columnPass(scratch.data(), coarse.data(), cw, ch, radius, sums);
        }
    }
    if (f > 1) {
        // Bilinear weights per column and per row, in 256ths.
        const auto axis = [f](int count, int coarseCount) {
            // first, second, weight of second
            std::vector<std::array<int, 3>> out(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) {
                // g is a fine pixel centre in coarse coordinates. With f = 2, pixel 1 gives g =
                // 0.25, so coarse cells 0 and 1 are used and the second weighs int(0.25 * 256) =
                // 64. Pixel 0 gives g = -0.25, where both indices clamp to 0.
                const double g = (i + 0.5) / f - 0.5;
                const int i0 = int(std::floor(g));
                out[std::size_t(i)] = {std::clamp(i0, 0, coarseCount - 1), std::clamp(i0 + 1, 0, coarseCount - 1),
                                       int((g - i0) * 256)};
            }
            return out;
        };
        const auto columns = axis(w, cw);
        const auto rows = axis(h, ch);
        for (int y = 0; y < h; ++y) {
            const auto [r0, r1, wy] = rows[std::size_t(y)];
            const std::uint8_t *upper = &coarse[std::size_t(r0) * std::size_t(cw)];
            const std::uint8_t *lower = &coarse[std::size_t(r1) * std::size_t(cw)];
            std::uint8_t *target = &a[std::size_t(y) * std::size_t(w)];
            for (int x = 0; x < w; ++x) {
                const auto [c0, c1, wx] = columns[std::size_t(x)];
                const int top = upper[c0] * (256 - wx) + upper[c1] * wx;
                const int bottom = lower[c0] * (256 - wx) + lower[c1] * wx;
                // The two weights in 256ths multiply to a scale of 65536. Adding 32768 rounds to
                // nearest before the shift.
                target[x] = std::uint8_t((top * (256 - wy) + bottom * wy + 32768) >> 16);
            }
        }
    } else {
        // With f = 1 the coarse grid is the image itself, so it is copied back whole.
        a = coarse;
    }
    // Opacity becomes a factor in 256ths: 1 keeps alpha unchanged (a * 256 >> 8), and 0.5 halves
    // it.
    const unsigned k = unsigned(std::lround(std::clamp(opacity, 0.0, 1.0) * 256));
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        const std::uint8_t *alpha = &a[std::size_t(y) * std::size_t(w)];
        for (int x = 0; x < w; ++x)
            row[x] = QRgb((alpha[x] * k) >> 8) << 24;
    }
}

Offscreen shadowOf(QPainter &p, const QRectF &bounds, double radius, double dy, double opacity, const Content &content)
{
    const double s = scaleOf(p);
    const double sigma = radius * s;
    Offscreen shadow = paintOffscreen(p, bounds, padFor(sigma), content);
    blurAlpha(shadow.image, sigma, opacity);
    // The offset is rounded to whole device pixels, so the layer stays aligned to the pixel grid.
    shadow.origin += QPoint(0, int(std::lround(dy * s)));
    return shadow;
}

void raised(QPainter &p, const QRectF &bounds, double radius, double dy, double opacity, const Content &content)
{
    // Content that does not overlap itself looks the same drawn straight onto the picture as
    // drawn into its own layer first, so only the shadow needs a layer.
    put(p, shadowOf(p, bounds, radius, dy, opacity, content));
    content(p);
}

void blurred(QPainter &p, const QRectF &bounds, double radius, const Content &content)
{
    // The blurred layer keeps only coverage: the content it is used for is black.
    Offscreen layer = paintOffscreen(p, bounds, padFor(radius * scaleOf(p)), content);
    blurAlpha(layer.image, radius * scaleOf(p), 1);
    put(p, layer);
}

void brush(QPainter &p, const QRectF &rect, double strength)
{
    p.save();
    p.setClipRect(rect, Qt::IntersectClip);
    // The seed depends only on the rectangle's top, so the same rectangle gets the same streaks in
    // every picture.
    const auto seed = static_cast<std::uint32_t>(static_cast<std::int64_t>(rect.top() * 7));
    std::uint32_t x = seed - 1640531527u;
    // One streak is drawn every 0.35 units of height. Three generator steps per streak set its
    // shade (a), its start (b) and its width (c), and c seeds the next streak.
    for (double y = rect.top(); y < rect.bottom(); y += 0.35) {
        const std::uint32_t a = nextRandom(x);
        const std::uint32_t b = nextRandom(a);
        const std::uint32_t c = nextRandom(b);
        x = c;
        const double u = double((a >> 8) & 0xFFFFu) / 65535.0;
        const double left = rect.left() + double((b >> 8) & 0xFFu) / 255.0 * rect.width() * 0.5 - 0.2 * rect.width();
        // A streak starts between 0.2 of the width before the left edge and 0.3 after it, and is
        // 0.35 to 1.25 widths long. The clip keeps it within the rectangle.
        const double width = (double((c >> 8) & 0xFFu) / 255.0 * 0.9 + 0.35) * rect.width();
        // Light streaks reach an alpha of 0.5 * strength and dark ones 0.4 * strength.
        const QColor colour = u > 0.5 ? white((u - 0.5) * strength) : black((0.5 - u) * strength * 0.8);
        p.fillRect(QRectF(left, y, width, 0.35), colour);
    }
    p.restore();
}

namespace {

QFont fontFor(Face face, Weight weight)
{
    const char *family = "DejaVu Sans";
    switch (face) {
    // plain and rounded share the same family, and only mono differs.
    case Face::plain:
    case Face::rounded:
        break;
    case Face::mono:
        family = "DejaVu Sans Mono";
        break;
    }
    QFont font(family);
    // Glyphs are laid out at 100 pixels and scaled down in text(). With hinting off, the outlines
    // are not snapped to the 100-pixel grid, which would distort them after scaling.
    font.setPixelSize(100);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    switch (weight) {
    // The five weights fold into two: regular and medium draw normal, and the rest draw bold.
    case Weight::regular:
    case Weight::medium:
        font.setWeight(QFont::Normal);
        break;
    case Weight::semibold:
    case Weight::bold:
    case Weight::black:
        font.setWeight(QFont::Bold);
        break;
    }
    return font;
}

} // namespace

void loadFaces()
{
    for (const Face face : {Face::plain, Face::mono, Face::rounded}) {
        for (const Weight weight : {Weight::medium, Weight::bold}) {
            QPainterPath warm;
            // The path is thrown away. The call only makes Qt prepare each face and weight the
            // deck draws, with the characters its labels use, before the first text().
            warm.addText(QPointF(), fontFor(face, weight), QStringLiteral("0123456789-LEFTRIGHVOUMI\u2013"));
        }
    }
}

void text(QPainter &p, const QString &string, Face face, Weight weight, double size, QPointF centre,
          const QColor &colour)
{
    const QFont font = fontFor(face, weight);
    const QFontMetricsF metrics(font);
    QPainterPath path;
    // The string is centred on the origin: half its advance to the left, and down by half of
    // ascent minus descent, so the glyph band sits around the centre line.
    path.addText(QPointF(-metrics.horizontalAdvance(string) / 2, (metrics.ascent() - metrics.descent()) / 2), font,
                 string);
    p.save();
    p.translate(centre);
    // The 100-pixel path is scaled to `size`, e.g. size 5 draws at a factor of 0.05.
    p.scale(size / 100, size / 100);
    p.fillPath(path, colour);
    p.restore();
}

} // namespace harkwell::deck
