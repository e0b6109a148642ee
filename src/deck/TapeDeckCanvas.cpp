/*
 * Draws the tape deck in design units through a DeckRenderer that keeps offscreen layers of what
 * changes rarely. draw and render both lay down the still layer first, and drawMoving then paints
 * the counter, tape, arms, reels, meters, keys, lamp and knob pointers over it, pulling further
 * cached layers for the rollers and head, the bare spindles and the meter faces. Layers and polar
 * fields are device-pixel images, so both are dropped whenever the painter's transform changes,
 * and a layer is rebuilt whenever its qualifier differs from the one it was made with. The deck
 * functions each paint one part at fixed design coordinates.
 */
#include "deck/TapeDeckCanvas.h"

#include "deck/DeckParts.h"
#include "deck/Glyphs.h"

#include <cmath>
#include <cstring>

namespace harkwell {

using namespace deck;

const std::array<QRectF, 6> &TapeDeckCanvas::keyRects() { return deck::keyRects(); }

// Without a disc this shows three dashes; otherwise the number is zero-padded to at least three
// digits, so 7 becomes "007" and 1234 stays "1234".
QString counterText(bool loaded, std::int64_t counter)
{
    if (!loaded)
        return QStringLiteral("\u2013 \u2013 \u2013");
    return QString::asprintf("%03lld", static_cast<long long>(counter));
}

const Offscreen &DeckRenderer::cached(QPainter &p, const std::string &slot, double qualifier,
                                      const std::function<Offscreen()> &make)
{
    forgetOnNewTransform(p);
    // A slot is rebuilt when it is missing or its qualifier differs, compared exactly, and
    // insert_or_assign replaces the old layer; the returned layer belongs to the cache.
    auto it = cache_.find(slot);
    if (it == cache_.end() || it->second.qualifier != qualifier)
        it = cache_.insert_or_assign(slot, Entry{qualifier, make()}).first;
    return it->second.layer;
}

const PolarField &DeckRenderer::polarField(QPainter &p, QPointF centre, const QRect &rect)
{
    forgetOnNewTransform(p);
    // Fields are keyed by size, centre offset and scale and are made only once per key, so reels
    // whose keys match share a field.
    const std::string key = PolarField::key(p.transform(), centre, rect);
    auto it = fields_.find(key);
    if (it == fields_.end())
        it = fields_.emplace(key, PolarField::make(p.transform(), centre, rect)).first;
    return it->second;
}

void DeckRenderer::forgetOnNewTransform(const QPainter &p)
{
    // The whole transform is compared exactly; any change, such as a resize or a new device scale,
    // makes every cached image the wrong size, so all of them are dropped.
    if (p.transform() == transform_)
        return;
    cache_.clear();
    fields_.clear();
    transform_ = p.transform();
}

const Offscreen &DeckRenderer::still(QPainter &p, const std::vector<DeckKnob> &knobs)
{
    // Everything that no input moves, in drawing order; the transport drawn after it never
    // reaches the lower panel, so the panel can lie in the same layer.
    QStringList labels;
    for (const DeckKnob &knob : knobs)
        labels << knob.label;
    // The knob labels are joined with the unit separator 0x1F, so a single label "VOLUME" gives
    // the slot "back:VOLUME", and the knob count serves as the qualifier.
    const std::string slot = "back:" + labels.join(QChar(0x1F)).toStdString();
    return cached(p, slot, double(knobs.size()), [&] {
        return paintOffscreen(p, QRectF(0, 0, kDesignWidth, kDesignHeight), 0, [&](QPainter &lp) {
            groundShadow(lp);
            upperBody(lp);
            screws(lp);
            counterWindow(lp);
            lowerPanel(lp);
            meterFrames(lp);
            keyWell(lp);
            knobBodies(lp, knobs);
        });
    });
}

void DeckRenderer::draw(QPainter &p, const TapeDeckCanvas &c)
{
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    put(p, still(p, c.knobs));
    drawMoving(p, c);
}

void DeckRenderer::drawMoving(QPainter &p, const TapeDeckCanvas &c)
{
    counterDigits(p, c.loaded, c.counter);

    const ReelState reels = reelState(c.length, c.progress, c.loaded, c.ended, c.spin);
    // The tape runs between the reels only while a disc is loaded and has not ended; at the end,
    // the loose end is drawn on the right reel instead.
    if (c.loaded && !c.ended)
        tapePath(p, reels, c.playing, c.spin);
    tensionArms(p, c.playing, c.spin);
    // The guide rollers and the head block lie clear of the arms, so drawing them after the
    // arms changes nothing and lets them stay in one layer.
    put(p, cached(p, "over-tape", 0, [&] {
            return paintOffscreen(p, QRectF(80, 140, 100, 36), 24, [](QPainter &lp) {
                guideRollers(lp);
                headBlock(lp);
            });
        }));
    if (c.loaded) {
        if (c.ended)
            looseEnd(p, reels.rightAngle, c.spin);
        // The reels are drawn after the rollers and head block, so they lie over them wherever
        // they meet.
        reel(p, *this, true, reels.leftRadius, reels.leftAngle);
        reel(p, *this, false, reels.rightRadius, reels.rightAngle);
    } else {
        put(p, cached(p, "spindles", 0, [&] {
                return paintOffscreen(p, QRectF(55, 59, 150, 34), 12, [](QPainter &lp) { bareSpindles(lp); });
            }));
    }

    // The faces are fully lit while playing and at 0.72 otherwise; as the cache holds one layer
    // per slot, every start or stop of play repaints the faces layer once.
    const double lit = c.playing ? 1 : 0.72;
    put(p, cached(p, "faces", lit, [&] {
            return paintOffscreen(p, QRectF(34, 192, 112, 36), 2, [&](QPainter &lp) {
                meterFace(lp, 60, lit);
                meterFace(lp, 120, lit);
            });
        }));
    // The needles are drawn over the cached faces on every picture.
    meterMoving(p, 60, c.left);
    meterMoving(p, 120, c.right);
    keys(p, c.pressed, c.playing);
    playLamp(p, c.playing);
    knobPointers(p, c.knobs);
}

QImage DeckRenderer::render(const TapeDeckCanvas &canvas, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The scale comes from the width alone, so the height only sets the image's size.
    const double s = size.width() / kDesignWidth;
    p.scale(s, s);
    const Offscreen &back = still(p, canvas.knobs);
    // The copy is taken only when the still layer starts at device (0, 0) and has the same size
    // and row stride, so that its bytes land exactly where drawing it would put them.
    if (back.origin.isNull() && back.image.size() == size && back.image.bytesPerLine() == image.bytesPerLine()) {
        // The still layer is the first thing drawn onto a clear picture: a copy of it is the
        // same as drawing it, without blending every pixel.
        std::memcpy(image.bits(), back.image.constBits(), std::size_t(image.sizeInBytes()));
    } else {
        // A new QImage's pixels are uninitialised, so it has to be cleared before blending onto
        // it.
        image.fill(Qt::transparent);
        put(p, back);
    }
    drawMoving(p, canvas);
    return image;
}

namespace deck {

void groundShadow(QPainter &p)
{
    blurred(p, QRectF(18, 256, 224, 14), 5, [](QPainter &lp) {
        QPainterPath ellipse;
        ellipse.addEllipse(QRectF(18, 256, 224, 14));
        fill(lp, ellipse, black(0.45));
    });
}

void upperBody(QPainter &p)
{
    const QRectF rect(22, 48, 216, 132);
    const QPainterPath body = roundedRect(rect, 5);
    // The raised body and its shadow come first; the face is then clipped to the body's outline.
    raised(p, rect, 2.4, 2.2, 0.38, [&](QPainter &lp) { fill(lp, body, grey(0.8)); });

    p.save();
    p.setClipPath(body, Qt::IntersectClip);
    QLinearGradient face(0, 48, 0, 180);
    face.setColorAt(0, grey(0.92));
    face.setColorAt(0.45, grey(0.8));
    face.setColorAt(0.55, grey(0.86));
    face.setColorAt(1, grey(0.68));
    fill(p, body, face);
    brush(p, rect, 0.5);
    const QRectF band(22, 140, 216, 40);
    // The lower band, from y 140 to 180, gets its own gradient and brushing over the face.
    p.fillRect(band, vertical(140, 180, {grey(0.74), grey(0.84), grey(0.6)}));
    brush(p, band, 0.6);
    QLinearGradient sheen(22, 0, 238, 0);
    sheen.setColorAt(0, white(0));
    sheen.setColorAt(0.3, white(0.26));
    sheen.setColorAt(0.42, white(0));
    sheen.setColorAt(0.72, white(0.13));
    sheen.setColorAt(1, black(0.07));
    fill(p, body, sheen);
    // A dark hairline above a light one marks a groove along the band's top edge.
    p.fillRect(QRectF(22, 139.2, 216, 0.9), black(0.35));
    p.fillRect(QRectF(22, 140.1, 216, 0.7), white(0.7));
    p.fillRect(QRectF(22, 48.4, 216, 1), white(0.85));
    p.restore();

    // Stroked after the restore, so the outline isn't clipped to the body and keeps its outer
    // half.
    stroke(p, body, pen(black(0.45), 0.5));
}

void screws(QPainter &p)
{
    struct Screw {
        double x, y, slot;
    };
    static constexpr Screw all[] = {
        {28, 146, 0.5}, {232, 146, -0.35}, {28, 173, 1.2}, {232, 173, 0.17}, {130, 54, 0.78}};
    for (const Screw &s : all) {
        const QPainterPath head = circle({s.x, s.y}, 2.1);
        fill(p, head, chrome(s.y - 2.1, s.y + 2.1));
        stroke(p, head, pen(black(0.5), 0.35));
        // slot is an angle in radians, and the slot line runs 3 units through the screw's centre.
        const QPointF d(1.5 * std::cos(s.slot), 1.5 * std::sin(s.slot));
        stroke(p, line(QPointF(s.x, s.y) - d, QPointF(s.x, s.y) + d), pen(grey(0.13), 0.5));
    }
}

void counterWindow(QPainter &p)
{
    // A light rim, a dark window, and a lighter fill set one unit lower, which leaves a dark line
    // along the top for depth.
    fill(p, roundedRect(QRectF(115.5, 122.5, 29, 13), 2.4), white(0.6));
    fill(p, roundedRect(QRectF(116, 122.6, 28, 12.4), 2), grey(0.03));
    fill(p, roundedRect(QRectF(116, 123.6, 28, 11.4), 2), grey(0.1));
    const QPainterPath disc = circle({151, 129}, 1.9);
    fill(p, disc, grey(0.12));
    stroke(p, disc, pen(white(0.5), 0.3));
}

void counterDigits(QPainter &p, bool loaded, std::int64_t counter)
{
    text(p, counterText(loaded, counter), Face::mono, Weight::semibold, 6.5, {130, 129.4}, rgb(0.95, 0.92, 0.84));
}

void lowerPanel(QPainter &p)
{
    const QPainterPath panel = roundedRect(QRectF(22, 181, 216, 80), 3);
    raised(p, QRectF(22, 181, 216, 80), 2.4, 2.2, 0.38, [&](QPainter &lp) {
        QLinearGradient g(0, 181, 0, 261);
        g.setColorAt(0, grey(0.23));
        g.setColorAt(0.08, grey(0.14));
        g.setColorAt(1, grey(0.045));
        fill(lp, panel, g);
    });
    p.fillRect(QRectF(22.5, 181.3, 215, 0.8), white(0.35));
    fill(p, roundedRect(QRectF(40, 261, 22, 4), 1.5), grey(0.05));
    fill(p, roundedRect(QRectF(198, 261, 22, 4), 1.5), grey(0.05));
}

void keyWell(QPainter &p)
{
    fill(p, roundedRect(QRectF(152.5, 187, 80.5, 18), 2), grey(0.12));
    fill(p, roundedRect(QRectF(152.5, 188.2, 80.5, 16.8), 2), grey(0.3));
}

void keys(QPainter &p, std::optional<int> pressed, bool playing)
{
    // The key order follows runDeckKey's cases, and each name is an entry of glyphPath's symbol
    // table.
    static constexpr const char *symbols[] = {"backward.end.fill", "backward.fill",        "stop.fill",
                                              "play.fill",         "arrow.uturn.backward", "eject.fill"};
    const auto &rects = keyRects();
    for (int i = 0; i < 6; ++i) {
        const QRectF k = rects[std::size_t(i)];
        // Play stays down for as long as the deck plays, whether or not it is being pressed.
        const bool down = pressed == i || (i == 3 && playing);
        QColor top = grey(0.96);
        QColor bottom = grey(0.72);
        if (i == 4) {
            top = rgb(0.49, 0.64, 0.75);
            bottom = rgb(0.31, 0.46, 0.58);
        } else if (i == 5) {
            top = rgb(0.88, 0.34, 0.29);
            bottom = rgb(0.66, 0.22, 0.18);
        }
        QRectF shown = k;
        double highlight = 0.8;
        // A pressed key sinks 1.1 units, dims, and drops its shadow; a raised key casts a shadow
        // 1.6 units below it.
        if (down) {
            shown = k.translated(0, 1.1);
            top = faded(top, 0.8);
            bottom = faded(bottom, 0.9);
            highlight = 0.25;
        } else {
            fill(p, roundedRect(k.translated(0, 1.6), 1.2), black(0.55));
        }
        QLinearGradient g(0, shown.top(), 0, shown.bottom());
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        fill(p, roundedRect(shown, 1.2), g);
        fill(p, roundedRect(QRectF(shown.left() + 0.6, shown.top() + 0.5, 10.8, 0.8), 0.4), white(highlight));

        p.save();
        p.translate(shown.center());
        // A glyph is one unit high about the origin, so this makes it 5.2 design units tall,
        // centred on the key.
        p.scale(5.2, 5.2);
        // The four grey keys take dark glyphs, and the blue and red keys take white ones.
        p.fillPath(glyphPath(symbols[i]), i < 4 ? grey(0.18) : white(1));
        p.restore();
    }
}

void playLamp(QPainter &p, bool playing)
{
    const QPointF centre(199.4, 184.6);
    // While playing, a faint halo is drawn round a bright core; otherwise only a grey core.
    if (playing) {
        fill(p, circle(centre, 2.4), faded(rgb(0.5, 1, 0.5), 0.25));
        fill(p, circle(centre, 1.2), rgb(0.55, 1, 0.55));
    } else {
        fill(p, circle(centre, 1.2), grey(0.3));
    }
}

void knobBodies(QPainter &p, const std::vector<DeckKnob> &knobs)
{
    const KnobLayout layout = knobLayout(knobs.size());
    const double L = layout.skirt;
    const double R = layout.cap;
    for (std::size_t n = 0; n < layout.centres.size(); ++n) {
        const QPointF c = layout.centres[n];
        // Eleven dots mark knob values 0, 0.1, ... 1 at the same angles the pointer uses, with
        // larger dots at 0, 0.5 and 1.
        for (int j = 0; j <= 10; ++j) {
            const double radius = (j % 5 == 0) ? 0.9 : 0.55;
            fill(p, circle(polar(c, L + 4.5, knobAngle(j / 10.0)), radius), grey(0.69));
        }
        const QPainterPath skirt = circle(c, L);
        raised(p, QRectF(c.x() - L, c.y() - L, 2 * L, 2 * L), 2.0, 2.4, 0.7,
               [&](QPainter &lp) { fill(lp, skirt, chrome(c.y() - L, c.y() + L)); });
        stroke(p, skirt, pen(black(0.7), 0.6));
        QPainterPath grip;
        // The grip is 36 short radial lines at equal steps of angle near the skirt's rim.
        for (int k = 0; k < 36; ++k) {
            const double a = degrees(k * 10.0);
            grip.moveTo(polar(c, L - 1.9, a));
            grip.lineTo(polar(c, L - 0.2, a));
        }
        stroke(p, grip, pen(black(0.3), 0.5));
        // The cap's gradient is centred up and to the left of the knob, so its highlight sits
        // there.
        QRadialGradient cap(QPointF(c.x() - 0.28 * R, c.y() - 0.44 * R), 1.6 * R,
                            QPointF(c.x() - 0.28 * R, c.y() - 0.44 * R), 0.5);
        cap.setColorAt(0, white(1));
        cap.setColorAt(0.55, grey(0.73));
        cap.setColorAt(1, grey(0.38));
        const QPainterPath top = circle(c, R);
        fill(p, top, cap);
        stroke(p, top, pen(black(0.35), 0.5));
        // Every knob's label goes at y 255, under its knob.
        text(p, knobs[n].label, Face::plain, Weight::medium, 4.4, {c.x(), 255}, grey(0.7));
    }
}

void knobPointers(QPainter &p, const std::vector<DeckKnob> &knobs)
{
    const KnobLayout layout = knobLayout(knobs.size());
    for (std::size_t n = 0; n < layout.centres.size(); ++n) {
        const QPointF c = layout.centres[n];
        // The pointer runs from 38% to 89% of the cap's radius at the value's angle; it is drawn
        // on every picture, so turning a knob never rebuilds the still layer.
        const double a = knobAngle(knobs[n].value);
        stroke(p, line(polar(c, 0.38 * layout.cap, a), polar(c, 0.89 * layout.cap, a)),
               pen(grey(0.11), 1.4, Qt::RoundCap));
    }
}

} // namespace deck

} // namespace harkwell
