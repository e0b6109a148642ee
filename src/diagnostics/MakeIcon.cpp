/*
 * Draws the application icon on a 1,024-point square canvas and saves it as a PNG. makeIcon
 * creates a windowless GUI application, keeps it alive through writeIcon, and then ends the
 * process with writeIcon's status. drawIcon first paints the striped backdrop from
 * drawRetroBackdrop, either over the whole square (phone) or cut to a rounded square (desktop),
 * unless the icon is bare. It then has DeckRenderer draw iconDeck(state) at the final pixel size
 * and places it near the centre. The painter works in points, and `bare` doubles the pixels per
 * point, so every step that switches to pixel coordinates must multiply by pixelsPerPoint itself.
 */
#include "diagnostics/MakeIcon.h"

#include "diagnostics/Offscreen.h"

#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <cstdlib>

namespace harkwell {

// Every state shows the same 38 % progress, one-hour length and reel angle. State 0 is loaded and
// playing, with moving meters and a counter. State 1 is loaded and ended. State 2 is empty. Any
// other value gives a loaded, stopped deck that has not ended.
TapeDeckCanvas iconDeck(int state)
{
    TapeDeckCanvas deck;
    deck.length = 3600;
    deck.progress = 0.38;
    deck.playing = state == 0;
    deck.loaded = state != 2;
    deck.ended = state == 1;
    // The meters and counter show values only in the playing state; every other state leaves them
    // at zero.
    deck.left = state == 0 ? 0.62 : 0;
    deck.right = state == 0 ? 0.55 : 0;
    deck.counter = state == 0 ? 37 : 0;
    deck.spin = 0.37;
    deck.knobs = {{QStringLiteral("VOLUME"), 0.62}};
    return deck;
}

void drawRetroBackdrop(QPainter &p, const QRectF &frame)
{
    QLinearGradient ground(frame.topLeft(), frame.bottomLeft());
    ground.setColorAt(0, QColor::fromRgbF(0.97f, 0.91f, 0.78f));
    ground.setColorAt(1, QColor::fromRgbF(0.93f, 0.80f, 0.58f));
    p.fillRect(frame, ground);

    static constexpr float stripes[4][3] = {
        {0.36f, 0.20f, 0.12f}, {0.78f, 0.33f, 0.12f}, {0.91f, 0.62f, 0.16f}, {0.16f, 0.44f, 0.44f}};
    p.save();
    // Moved down after turning, so the drop is straight down on screen; a negative angle turns
    // anticlockwise here, so the stripes rise to the right.
    p.translate(frame.center() + QPointF(0, 40));
    p.rotate(-14);
    // Four bands, each 62 points tall, stacked from −124 to +124, so the set is centred on the
    // shifted origin. At 1,600 points wide they still cross the whole 1,024-point frame after the
    // 14° turn; the caller's clip trims the ends.
    for (int i = 0; i < 4; ++i)
        p.fillRect(QRectF(-800, -124 + 62 * i, 1600, 62),
                   QColor::fromRgbF(stripes[i][0], stripes[i][1], stripes[i][2]));
    p.restore();
}

QImage drawIcon(bool phone, int state, bool bare)
{
    // Bare icons are drawn at two pixels per point, so the 1,024-point canvas becomes 2,048
    // pixels. The painter's scale lets every later coordinate stay in points.
    const int pixelsPerPoint = bare ? 2 : 1;
    // Only the phone icon with its backdrop has no transparent area, so only it uses a format
    // without alpha and a white ground.
    const bool opaque = phone && !bare;
    QImage image(1024 * pixelsPerPoint, 1024 * pixelsPerPoint,
                 opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque ? Qt::white : Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.scale(pixelsPerPoint, pixelsPerPoint);

    if (!bare) {
        p.save();
        if (phone) {
            // Without this clip, the turned stripes would be painted outside the square.
            p.setClipRect(QRectF(0, 0, 1024, 1024));
            drawRetroBackdrop(p, QRectF(0, 0, 1024, 1024));
        } else {
            // The desktop tile is inset by 100 points on every side, giving an 824-point square
            // with 185-point corner radii.
            const QRectF frame(100, 100, 824, 824);
            QPainterPath rounded;
            rounded.addRoundedRect(frame, 185, 185);
            // An antialiased edge: the backdrop is drawn into its own layer, then cut by the
            // rounded shape's coverage.
            QImage layer(image.size(), QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
            {
                QPainter lp(&layer);
                lp.setRenderHint(QPainter::Antialiasing);
                lp.scale(pixelsPerPoint, pixelsPerPoint);
                lp.setClipRect(frame);
                drawRetroBackdrop(lp, frame);
            }
            // The mask holds the rounded shape's antialiased coverage in its alpha channel. The
            // layer keeps its own transform, so the mask must be scaled the same way to line up.
            QImage mask(image.size(), QImage::Format_ARGB32_Premultiplied);
            mask.fill(Qt::transparent);
            {
                QPainter mp(&mask);
                mp.setRenderHint(QPainter::Antialiasing);
                mp.scale(pixelsPerPoint, pixelsPerPoint);
                mp.fillPath(rounded, Qt::black);
            }
            {
                QPainter lp(&layer);
                // DestinationIn keeps each layer pixel scaled by the mask's alpha, so the corners
                // outside the rounded path become transparent with soft edges.
                lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                lp.drawImage(0, 0, mask);
            }
            // The layer is already in device pixels. Drawing it under the point scale would
            // enlarge a bare icon twice.
            p.resetTransform();
            p.drawImage(0, 0, layer);
        }
        p.restore();
    }

    // For a phone icon, the deck sits at ((1024 − 730) / 2, (1024 − 764) / 2 + 6) = (147, 136)
    // points, nudged 6 points below centre.
    const QSizeF deckSize = phone ? QSizeF(730, 764) : QSizeF(650, 680);
    const QPointF deckAt((1024 - deckSize.width()) / 2, (1024 - deckSize.height()) / 2 + 6);
    // The deck is rendered straight at the target pixel size rather than scaled afterwards; for a
    // bare phone icon that is 1,460 × 1,528 pixels.
    const QSize pixels(int(deckSize.width() * pixelsPerPoint), int(deckSize.height() * pixelsPerPoint));
    DeckRenderer renderer;
    const QImage deck = renderer.render(iconDeck(state), pixels);
    // The position is converted to pixels by hand because the transform is dropped to draw the
    // pixel-sized deck image one to one.
    p.resetTransform();
    p.drawImage(QPointF(deckAt.x() * pixelsPerPoint, deckAt.y() * pixelsPerPoint), deck);
    return image;
}

int writeIcon(const QString &path, bool phone, int state, bool bare)
{
    const QImage icon = drawIcon(phone, state, bare);
    if (icon.isNull()) {
        std::printf("FAIL: could not draw the icon\n");
        return 1;
    }
    // The PNG format is forced, whatever extension the path has.
    QImageWriter writer(path, "png");
    if (!writer.write(icon)) {
        std::fprintf(stderr, "FAIL: could not write the icon to %s: %s\n", qPrintable(path),
                     qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}

void makeIcon(const std::string &to, bool phone, int state, bool bare)
{
    // The application object must exist before drawing, because text rendering needs it. It is
    // held until the process exits.
    const auto app = offscreenApplication();
    const int status = writeIcon(QString::fromStdString(to), phone, state, bare);
    std::fflush(stdout);
    std::exit(status);
}

} // namespace harkwell
