#include "ui/Controls.h"

#include "deck/DeckPaint.h"
#include "deck/Glyphs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace harkwell {

QLabel *plainLabel(const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextColour(label, colour);
    return label;
}

void setText(QLabel *label, const std::string &text) { label->setText(QString::fromStdString(text)); }

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, colour);
        palette.setColor(group, QPalette::ButtonText, colour);
        palette.setColor(group, QPalette::Text, colour);
    }
    widget->setPalette(palette);
}

PlainButton::PlainButton(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
    : QAbstractButton(parent), colour_(colour)
{
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void PlainButton::setColour(const QColor &colour)
{
    if (colour_ == colour)
        return;
    colour_ = colour;
    update();
}

void PlainButton::setTrailingPadding(int padding)
{
    trailingPadding_ = padding;
    updateGeometry();
}

QSize PlainButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 + trailingPadding_, metrics.height()};
}

void PlainButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    QColor colour = colour_;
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
        if (!cut.text.isEmpty() || shown.empty()) {
            shown.push_back(cut);
            break;
        }
        // Not even an ellipsis fits after the runs before: the last of them ends in one instead.
        Run &last = shown.back();
        const QFontMetrics lastMetrics(last.font);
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
        h = std::max(h, metrics.height());
    }
    return {w, h};
}

QSize OneLine::minimumSizeHint() const { return {0, sizeHint().height()}; }

void OneLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    int ascent = 0;
    for (const Run &run : runs_)
        ascent = std::max(ascent, QFontMetrics(run.font).ascent());
    double x = 0;
    for (const Run &run : shownRuns()) {
        p.setFont(run.font);
        p.setPen(run.colour);
        p.drawText(QPointF(x, ascent), run.text);
        x += QFontMetricsF(run.font).horizontalAdvance(run.text);
    }
}

Shadow softShadow(const QPainterPath &shape, double radius, QPointF offset, const QColor &colour, qreal pixelRatio)
{
    const int reach = int(std::ceil(radius * 1.5)) + 1;
    const QRect box = shape.boundingRect().translated(offset).toAlignedRect().adjusted(-reach, -reach, reach, reach);
    QImage image(box.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(offset - QPointF(box.topLeft()));
        p.fillPath(shape, Qt::black);
    }
    deck::blurAlpha(image, radius / 2 * pixelRatio, colour.alphaF());
    {
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QColor opaque = colour;
        opaque.setAlphaF(1);
        p.fillRect(QRectF(QPointF(0, 0), QSizeF(box.size())), opaque);
    }
    return {image, box.topLeft()};
}

void paintGlyph(QPainter &p, std::string_view symbol, QPointF centre, double size, const QColor &colour)
{
    const QPainterPath path = glyphPath(symbol);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(centre);
    p.scale(size, size);
    p.fillPath(path, colour);
    p.restore();
}

QIcon glyphIcon(std::string_view symbol, const QColor &colour, int size)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paintGlyph(p, symbol, QPointF(size / 2.0, size / 2.0), size, colour);
    p.end();
    return QIcon(pixmap);
}

} // namespace harkwell
