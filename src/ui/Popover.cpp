#include "ui/Popover.h"

#include "platform/desktop/WindowSystem.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace harkwell {

using namespace popover;

namespace {
// The shadow: how far it blurs, how far it falls, and the room the window keeps for it.
constexpr double kShadowBlur = 10;
constexpr double kShadowDrop = 3;
constexpr int kShadowRoom = 16;
} // namespace

PopoverPlacement placePopover(const QRect &anchor, const QSize &panel, const QRect &screen)
{
    const QRect room = screen.adjusted(kScreenMargin, kScreenMargin, -kScreenMargin, -kScreenMargin);
    const int anchorX = anchor.left() + anchor.width() / 2;
    PopoverPlacement placement;

    // Across: centred on the button, then moved onto the screen; a panel wider than the screen
    // starts at its left edge.
    int left = anchorX - panel.width() / 2;
    left = std::max(std::min(left, room.right() + 1 - panel.width()), room.left());

    // Down: below the button unless it does not fit there and there is more room above.
    const int below = anchor.bottom() + 1 + kArrowHeight;
    const int roomBelow = room.bottom() + 1 - below;
    const int roomAbove = anchor.top() - kArrowHeight - room.top();
    placement.above = panel.height() > roomBelow && roomAbove > roomBelow;
    int top = placement.above ? anchor.top() - kArrowHeight - panel.height()
                              : std::min(below, room.bottom() + 1 - panel.height());
    top = std::max(top, room.top());
    placement.panel = QRect(QPoint(left, top), panel);

    // The arrow points at the button, but never leaves the panel's straight edge.
    const int inset = kCornerRadius + kArrowHalfWidth;
    placement.arrowX = panel.width() < 2 * inset ? left + panel.width() / 2
                                                 : std::clamp(anchorX, left + inset, left + panel.width() - inset);
    return placement;
}

Popover::Popover(QWidget *parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_NoMouseReplay);
}

void Popover::setContent(QWidget *content)
{
    delete content_;
    content_ = content;
    content_->setParent(this);
    content_->show();
    if (isVisible())
        place();
}

void Popover::showFrom(QWidget *anchor)
{
    anchor_ = anchor;
    // See-through pixels are black where nothing composites the screen: the shadow and the
    // rounded corners only where something does. Decided once, before the window is made.
    if (!testAttribute(Qt::WA_WState_Created)) {
        composited_ = windowsComposited();
        setAttribute(Qt::WA_TranslucentBackground, composited_);
    }
    place();
    show();
}

QMargins Popover::frame() const
{
    const int shadow = composited_ ? kShadowRoom : 0;
    QMargins margins(shadow, shadow, shadow, shadow);
    if (placement_.above)
        margins.setBottom(margins.bottom() + kArrowHeight);
    else
        margins.setTop(margins.top() + kArrowHeight);
    return margins;
}

QSize Popover::sizeHint() const
{
    if (!content_)
        return {};
    return content_->sizeHint().expandedTo(content_->minimumSize()).grownBy(frame());
}

QPainterPath Popover::outline(double inset) const
{
    const QRectF panel = QRectF(rect().marginsRemoved(frame())).adjusted(inset, inset, -inset, -inset);
    QPainterPath body;
    body.addRoundedRect(panel, composited_ ? kCornerRadius : 0, composited_ ? kCornerRadius : 0);
    // The arrow is symmetric about the middle of the pixel column it points from.
    const double tipX = placement_.arrowX - geometry().left() + 0.5;
    const double half = kArrowHalfWidth - inset;
    const double base = placement_.above ? panel.bottom() - 1 : panel.top() + 1;
    const double tip = placement_.above ? panel.bottom() + kArrowHeight : panel.top() - kArrowHeight;
    QPainterPath arrow;
    arrow.moveTo(tipX - half, base);
    arrow.lineTo(tipX, tip);
    arrow.lineTo(tipX + half, base);
    arrow.closeSubpath();
    return body.united(arrow);
}

void Popover::place()
{
    if (!anchor_ || !content_ || placing_)
        return;
    placing_ = true;
    const QSize panel = content_->sizeHint().expandedTo(content_->minimumSize());
    const QRect anchor(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
    const QScreen *screen = anchor_->screen();
    placement_ =
        placePopover(anchor, panel, screen ? screen->availableGeometry() : anchor.adjusted(-4000, 0, 4000, 4000));
    const QMargins margins = frame();
    setGeometry(placement_.panel.marginsAdded(margins));
    content_->setGeometry(QRect(QPoint(margins.left(), margins.top()), panel));
    if (composited_)
        shadow_ = softShadow(outline(0), kShadowBlur, QPointF(0, kShadowDrop), QColor(0, 0, 0, 70), devicePixelRatioF());
    else
        setMask(QRegion(outline(0).toFillPolygon().toPolygon()));
    update();
    placing_ = false;
}

bool Popover::event(QEvent *event)
{
    // The content changed its size, or someone resized the window to its size hint: the window
    // is placed again, so that it stays on the screen and its arrow on the button.
    if ((event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) && isVisible())
        place();
    return QWidget::event(event);
}

void Popover::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, composited_);
    if (composited_)
        p.drawImage(shadow_.origin, shadow_.image);
    // The edge runs through the middle of the panel's outermost pixels.
    const QPainterPath shape = outline(0.5);
    // The platform's popup look: the base colour, edged a little darker than the window.
    p.fillPath(shape, palette().color(QPalette::Base));
    p.setPen(QPen(palette().color(QPalette::Window).darker(140), 1));
    p.drawPath(shape);
}

} // namespace harkwell
