/*
 * Lays out and paints a glyph, a title, an optional detail and optional trailing text by hand,
 * with no child widgets. heightForWidth and paintEvent both go through detailRect, so the height
 * the layout is told and the wrapped detail that is painted come from the same sums. setContent
 * asks for new geometry only when the detail text differs, and asks for a repaint on any change. A
 * left-button release inside the row runs the stored action.
 */
#include "ui/Row.h"

#include "ui/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace harkwell {

namespace {
// The text column starts at kPadH + kGlyphSlot + kGap = 8 + 18 + 8 = 34 px from the left. Title
// and detail are kLineGap apart, and kMinSpace separates them from the trailing text.
constexpr int kPadV = 6;
constexpr int kPadH = 8;
constexpr int kGlyphSlot = 18;
constexpr int kGap = 8;
constexpr int kMinSpace = 4;
constexpr int kLineGap = 1;

QFont trailingFont() { return theme::font(theme::TextStyle::callout); }
} // namespace

Row::Row(RowContent content, std::function<void()> action, QWidget *parent)
    : QWidget(parent), content_(std::move(content)), action_(std::move(action))
{
    // The width follows the layout, the height is fixed, and height-for-width is switched on so a
    // layout asks heightForWidth for each width it tries.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_Hover);
}

void Row::setContent(RowContent content)
{
    // Equal content neither repaints nor relayouts.
    if (content == content_)
        return;
    // Compared before the move, while content still holds the new detail.
    const bool reshaped = content.detail != content_.detail;
    content_ = std::move(content);
    if (reshaped)
        updateGeometry();
    update();
}

QFont Row::titleFont() const
{
    return theme::systemFont(13, content_.highlighted ? theme::Weight::semibold : theme::Weight::medium);
}

// The detail starts at the text column under the title line. Its width loses the trailing text's
// advance plus kMinSpace, and it is word-wrapped inside a box tall enough never to clip. For
// example, at width 240 with no trailing text, available = 240 - 34 - 8 = 198. max(1, ...) keeps
// the width positive in very narrow rows. An empty rect is returned without a detail.
QRect Row::detailRect(int width) const
{
    if (!content_.detail)
        return {};
    const int left = kPadH + kGlyphSlot + kGap;
    const int top = kPadV + QFontMetrics(titleFont()).height() + kLineGap;
    const QFontMetrics metrics(theme::font(theme::TextStyle::callout));
    const int trailing =
        content_.trailing ? kMinSpace + QFontMetrics(trailingFont()).horizontalAdvance(*content_.trailing) : 0;
    const int available = std::max(1, width - left - kPadH - trailing);
    const QRect box = metrics.boundingRect(QRect(0, 0, available, 100'000), Qt::TextWordWrap, *content_.detail);
    return {left, top, available, box.height()};
}

// Without a detail and with a 16 px title line this gives 6 * 2 + 16 = 28.
int Row::heightForWidth(int width) const
{
    int height = kPadV * 2 + QFontMetrics(titleFont()).height();
    if (content_.detail)
        height += kLineGap + detailRect(width).height();
    return height;
}

QSize Row::sizeHint() const { return {240, heightForWidth(240)}; }
// The narrowest width is 8 * 2 + 18 + 8 + 40 = 82, leaving 40 px for text; both hints measure
// height at the nominal width of 240.
QSize Row::minimumSizeHint() const { return {kPadH * 2 + kGlyphSlot + kGap + 40, heightForWidth(240)}; }

void Row::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor brand = Color::brand();
    // Highlight wins over hover; a row that is neither gets no background.
    if (content_.highlighted || hover_) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(shape, content_.highlighted ? theme::withOpacity(brand, 0.14)
                                               : theme::withOpacity(theme::shade(theme::Shade::quaternary), 0.6));
    }

    const QFont title = titleFont();
    const QFontMetrics titleMetrics(title);
    const int baseline = kPadV + titleMetrics.ascent();

    // The glyph and the trailing text sit on the title's baseline.
    const QFont glyphFont = theme::systemFont(13, theme::Weight::medium);
    p.setFont(glyphFont);
    p.setPen(content_.highlighted ? brand : theme::shade(theme::Shade::tertiary));
    const int glyphWidth = QFontMetrics(glyphFont).horizontalAdvance(content_.glyph);
    // The glyph is centred in its slot: a 10 px glyph starts at 8 + (18 - 10) / 2 = 12.
    p.drawText(QPointF(kPadH + (kGlyphSlot - glyphWidth) / 2.0, baseline), content_.glyph);

    // The trailing text is drawn first, right-aligned, so that `right` has shrunk to its start
    // before the title is elided against it.
    int right = width() - kPadH;
    if (content_.trailing) {
        const QFont font = trailingFont();
        p.setFont(font);
        p.setPen(theme::shade(theme::Shade::tertiary));
        const int w = QFontMetrics(font).horizontalAdvance(*content_.trailing);
        p.drawText(QPointF(right - w, baseline), *content_.trailing);
        right -= w + kMinSpace;
    }

    const int left = kPadH + kGlyphSlot + kGap;
    p.setFont(title);
    p.setPen(content_.highlighted ? brand
             : content_.dimmed    ? theme::shade(theme::Shade::secondary)
                                  : theme::shade(theme::Shade::primary));
    // max(0, ...) keeps the elide width from going negative when the trailing text fills the row.
    p.drawText(QPointF(left, baseline),
               titleMetrics.elidedText(content_.title, Qt::ElideRight, std::max(0, right - left)));

    if (content_.detail) {
        p.setFont(theme::font(theme::TextStyle::callout));
        p.setPen(theme::shade(theme::Shade::secondary));
        // This is the same detailRect heightForWidth measured, so the wrapped text fits the height
        // the row was given.
        p.drawText(detailRect(width()), Qt::TextWordWrap, *content_.detail);
    }
}

void Row::enterEvent(QEnterEvent *)
{
    hover_ = true;
    update();
}

void Row::leaveEvent(QEvent *)
{
    hover_ = false;
    update();
}

void Row::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left release that ends inside the row fires, so dragging off before releasing
    // cancels; an empty action is skipped.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && action_)
        action_();
}

} // namespace harkwell
