/*
 * Shared building blocks for the window's views. Text colours come from inks: setTextColour hangs
 * a named keeper object on the widget and registers a callback on it that resolves the ink and
 * writes it into the palette, so replacing or destroying the keeper ends the old ink.
 * WrappingLabel measures, reports and paints through the same layOut call, so its height, its
 * lines and its drawing all agree on where the text breaks. OneLine draws runs side by side and
 * cuts them at its own width. softShadow and the glyph helpers rasterise shapes at the device
 * pixel ratio.
 */
#include "ui/Controls.h"

#include "deck/DeckPaint.h"
#include "deck/Glyphs.h"
#include "ui/AppearanceWatch.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QTextLayout>

#include <cmath>

namespace harkwell {

namespace {

// The name of the object that keeps a widget's text colour in step with the appearance.
const QString kTextInk = QStringLiteral("harkwell-text-ink");

// Every palette group and all three text roles get the colour, so the text keeps it whether the
// window is active or inactive, or the widget disabled, and whichever role the widget draws with.
void paintTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, colour);
        palette.setColor(group, QPalette::ButtonText, colour);
        palette.setColor(group, QPalette::Text, colour);
    }
    widget->setPalette(palette);
}

// The lines of `text` in `font` laid out `width` wide, broken at blanks where they can be and
// inside a word where it is wider than the width.
void layOut(QTextLayout &layout, int width, Qt::Alignment alignment)
{
    // Only the horizontal bits go into the layout; the vertical alignment is applied by the
    // painter, since the layout has no box height to align within.
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A width of zero or less, as before the widget is sized, is clamped to one pixel, so the
        // layout still runs, breaking the text anywhere.
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        // Lines are stacked by their own heights here; paintEvent places them again at steps of
        // the font's height.
        y += line.height();
    }
    layout.endLayout();
}

} // namespace

QLabel *plainLabel(const QFont &font, const theme::Ink &ink, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Plain text, so tags or entities in a title or a transcribed word show literally.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextColour(label, ink);
    return label;
}

void setText(QLabel *label, const std::string &text) { label->setText(QString::fromStdString(text)); }

void setTextColour(QWidget *widget, const theme::Ink &ink)
{
    // A later ink replaces the earlier one: the old keeper goes, and with it its connection.
    delete widget->findChild<QObject *>(kTextInk, Qt::FindDirectChildrenOnly);
    // The keeper is a child of the widget, so it goes with the widget, and its name is what lets a
    // later call find and delete it.
    auto *keeper = new QObject(widget);
    keeper->setObjectName(kTextInk);
    // The lambda holds the ink, not a colour, and resolves it each time it runs.
    followAppearance(keeper, [widget, ink] { paintTextColour(widget, ink.resolve()); });
}

WrappingLabel::WrappingLabel(const QFont &font, const theme::Ink &ink, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(font);
    setTextColour(this, ink);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // With heightForWidth, layouts ask how tall the label must be at the width they offer, rather
    // than fixing one height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList WrappingLabel::lines() const
{
    QTextLayout layout(text(), font());
    // The present contents width and the same layOut as paintEvent, so these are the lines
    // actually drawn.
    layOut(layout, contentsRect().width(), alignment());
    QStringList out;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        out << text().mid(line.textStart(), line.textLength());
    }
    return out;
}

int WrappingLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    QTextLayout layout(text(), font());
    layOut(layout, width - margins.left() - margins.right(), alignment());
    // Empty text lays out no lines but still counts as one, so an empty label keeps a line's
    // height. Example: three lines, font height 17, margins 2 above and below give 2 + 51 + 2 =
    // 55.
    const int lines = std::max(1, layout.lineCount());
    return margins.top() + lines * QFontMetrics(font()).height() + margins.bottom();
}

QSize WrappingLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // The width of the whole text on one line plus margins and one pixel, and the height the text
    // takes at that width.
    const int width = margins.left() + QFontMetrics(font()).horizontalAdvance(text()) + margins.right() + 1;
    return {width, heightForWidth(width)};
}

QSize WrappingLabel::minimumSizeHint() const
{
    // One character wide, since the text can break anywhere; the height the label takes is
    // asked for its width, so a single line is the least.
    const QMargins margins = contentsMargins();
    const QFontMetrics metrics(font());
    // maxWidth is the font's widest character, so any single character fits.
    return {margins.left() + metrics.maxWidth() + margins.right(), margins.top() + metrics.height() + margins.bottom()};
}

void WrappingLabel::paintEvent(QPaintEvent *)
{
    const QRect box = contentsRect();
    QTextLayout layout(text(), font());
    layOut(layout, box.width(), alignment());
    const int lineHeight = QFontMetrics(font()).height();
    const int textHeight = std::max(1, layout.lineCount()) * lineHeight;
    // Text taller than the label starts at its top and is cut at its foot, never drawn above it.
    int top = box.top();
    // Alignment only moves text down, by half or all of the spare height; with no spare height the
    // offset is zero.
    if (alignment() & Qt::AlignVCenter)
        top += std::max(0, (box.height() - textHeight) / 2);
    else if (alignment() & Qt::AlignBottom)
        top += std::max(0, box.height() - textHeight);
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        // Lines are set at uniform steps of the font height, the same spacing heightForWidth
        // counts.
        line.setPosition(QPointF(0, i * lineHeight));
        // Offset by the contents rectangle, so margins are kept clear.
        line.draw(&p, QPointF(box.left(), top));
    }
}

PlainButton::PlainButton(const QString &text, const QFont &font, const theme::Ink &ink, QWidget *parent)
    : QAbstractButton(parent), ink_(ink)
{
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    // Takes focus by the Tab key only, not by clicking.
    setFocusPolicy(Qt::TabFocus);
}

void PlainButton::setColour(const theme::Ink &ink)
{
    // The same ink again causes no repaint.
    if (ink_ == ink)
        return;
    ink_ = ink;
    update();
}

void PlainButton::setTrailingPadding(int padding)
{
    trailingPadding_ = padding;
    // The size hint grows with the padding, so layouts must ask again.
    updateGeometry();
}

QSize PlainButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Two pixels of slack beyond the text's advance, then the padding; the text is drawn
    // left-aligned, so the padding is empty room on the right that still takes clicks.
    return {metrics.horizontalAdvance(text()) + 2 + trailingPadding_, metrics.height()};
}

void PlainButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    QColor colour = ink_.resolve();
    if (isDown())
        colour.setAlphaF(colour.alphaF() * 0.6f);
    p.setPen(colour);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

OneLine::OneLine(QWidget *parent) : QWidget(parent)
{
    // As wide as its text where there is room, narrower (and cut) where there is not.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void OneLine::setRuns(std::vector<Run> runs)
{
    // Equal runs skip relayout and repaint.
    if (runs == runs_)
        return;
    runs_ = std::move(runs);
    updateGeometry();
    update();
}

QString OneLine::text() const
{
    QString out;
    for (const Run &run : runs_)
        out += run.text;
    return out;
}

std::vector<OneLine::Run> OneLine::shownRuns() const
{
    std::vector<Run> shown;
    // Runs are taken greedily while they fit. Example: width 100 and runs of 60 and 70 pixels: the
    // first is kept, leaving 40, and the second is elided to 40 pixels; runs after a cut are
    // dropped.
    int room = width();
    for (const Run &run : runs_) {
        const QFontMetrics metrics(run.font);
        const int w = metrics.horizontalAdvance(run.text);
        if (w <= room) {
            shown.push_back(run);
            room -= w;
            continue;
        }
        Run cut = run;
        cut.text = metrics.elidedText(run.text, Qt::ElideRight, room);
        // When the very first run elides to nothing it is still pushed, empty, so the result is
        // never empty for a nonempty run list.
        if (!cut.text.isEmpty() || shown.empty()) {
            shown.push_back(cut);
            break;
        }
        // Not even an ellipsis fits after the runs before: the last of them ends in one instead.
        Run &last = shown.back();
        const QFontMetrics lastMetrics(last.font);
        // Appending an ellipsis and eliding back to the run's own width makes it end in an
        // ellipsis without growing.
        last.text =
            lastMetrics.elidedText(last.text + QChar(0x2026), Qt::ElideRight, lastMetrics.horizontalAdvance(last.text));
        break;
    }
    return shown;
}

QSize OneLine::sizeHint() const
{
    int w = 0;
    int h = 0;
    for (const Run &run : runs_) {
        const QFontMetrics metrics(run.font);
        w += metrics.horizontalAdvance(run.text);
        // The line is as tall as its tallest run's font.
        h = std::max(h, metrics.height());
    }
    return {w, h};
}

// A minimum width of zero lets layouts squeeze the line to nothing; shownRuns then does the
// cutting.
QSize OneLine::minimumSizeHint() const { return {0, sizeHint().height()}; }

void OneLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    int ascent = 0;
    // The baseline is taken from every run, not only the shown ones, so cutting a tall run does
    // not move the text up.
    for (const Run &run : runs_)
        ascent = std::max(ascent, QFontMetrics(run.font).ascent());
    double x = 0;
    for (const Run &run : shownRuns()) {
        p.setFont(run.font);
        p.setPen(run.colour.resolve());
        p.drawText(QPointF(x, ascent), run.text);
        // Fractional advances keep runs abutting without accumulated rounding.
        x += QFontMetricsF(run.font).horizontalAdvance(run.text);
    }
}

Shadow softShadow(const QPainterPath &shape, double radius, QPointF offset, const QColor &colour, qreal pixelRatio)
{
    // Margin for the blur's spread: radius 8 gives ceil(12) + 1 = 13 pixels on each side.
    const int reach = int(std::ceil(radius * 1.5)) + 1;
    const QRect box = shape.boundingRect().translated(offset).toAlignedRect().adjusted(-reach, -reach, reach, reach);
    // The image is in device pixels: a 40 by 20 box at ratio 2 is 80 by 40.
    QImage image(box.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Shifts the shape by its offset into the box's coordinates, whose origin is the box's
        // top-left corner.
        p.translate(offset - QPointF(box.topLeft()));
        // Black, since only the alpha channel is used; the colour is put in after blurring.
        p.fillPath(shape, Qt::black);
    }
    deck::blurAlpha(image, radius / 2 * pixelRatio, colour.alphaF());
    {
        QPainter p(&image);
        // SourceIn keeps the blurred alpha and takes the colour from the fill, which is therefore
        // made opaque; the colour's alpha has already been handed to the blur.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QColor opaque = colour;
        opaque.setAlphaF(1);
        p.fillRect(QRectF(QPointF(0, 0), QSizeF(box.size())), opaque);
    }
    // The origin is in logical coordinates, where the caller draws the image.
    return {image, box.topLeft()};
}

void paintGlyph(QPainter &p, std::string_view symbol, QPointF centre, double size, const QColor &colour)
{
    const QPainterPath path = glyphPath(symbol);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(centre);
    // The path's units are scaled by size about its origin, which the translate above places at
    // centre.
    p.scale(size, size);
    p.fillPath(path, colour);
    p.restore();
}

QIcon glyphIcon(std::string_view symbol, const QColor &colour, int size)
{
    // Without an application object the ratio falls back to 1.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paintGlyph(p, symbol, QPointF(size / 2.0, size / 2.0), size, colour);
    // Painting is ended before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

} // namespace harkwell
