/*
 * Lays items out left to right, wrapping like words in a paragraph, and uses that for a Qt layout.
 * arrangeFlow is the single place that computes positions and the total size. flowSizeThatFits
 * calls it with 600 when no width is given. FlowLayout keeps raw item pointers in items_, and
 * sizes() feeds only non-empty items to arrangeFlow. heightForWidth, sizeHint, minimumSize and
 * setGeometry all derive from that arrangement, so the size a parent is told matches where
 * setGeometry places the items.
 */
#include "ui/FlowLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace harkwell {

namespace {
constexpr double kUnspecifiedWidth = 600;
} // namespace

FlowArrangement arrangeFlow(double maxWidth, const std::vector<QSizeF> &sizes, double lineSpacing)
{
    FlowArrangement out;
    out.points.reserve(sizes.size());
    double x = 0;
    double y = 0;
    double lineHeight = 0;
    double widest = 0;
    for (const QSizeF size : sizes) {
        // The x > 0 test keeps the first item of a line on it even when it is wider than maxWidth.
        // With maxWidth 100 and widths 60, 40, 50, the 40 goes at x=60 because 100 is not greater
        // than 100. The 50 then wraps to a new line at y = lineHeight + lineSpacing.
        if (x > 0 && x + size.width() > maxWidth) {
            y += lineHeight + lineSpacing;
            lineHeight = 0;
            x = 0;
        }
        out.points.emplace_back(x, y);
        x += size.width();
        lineHeight = std::max(lineHeight, size.height());
        // Measured after advancing, so widest is the right edge of the longest line, not the
        // widest single item.
        widest = std::max(widest, x);
    }
    // The height is the last line's top plus that line's height; with no sizes the result is 0 by
    // 0.
    out.size = QSizeF(widest, y + lineHeight);
    return out;
}

QSizeF flowSizeThatFits(std::optional<double> proposedWidth, const std::vector<QSizeF> &sizes, double lineSpacing)
{
    return arrangeFlow(proposedWidth.value_or(kUnspecifiedWidth), sizes, lineSpacing).size;
}

FlowLayout::FlowLayout(double lineSpacing, QWidget *parent) : QLayout(parent), lineSpacing_(lineSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item; // a layout owns its items; Qt hands them over as raw pointers
}

void FlowLayout::addItem(QLayoutItem *item) { items_.append(item); }

int FlowLayout::count() const { return int(items_.size()); }

QLayoutItem *FlowLayout::itemAt(int index) const { return items_.value(index); }

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index);
}

std::vector<QSizeF> FlowLayout::sizes() const
{
    std::vector<QSizeF> out;
    out.reserve(std::size_t(items_.size()));
    for (const QLayoutItem *item : items_) {
        // setGeometry filters items by the same isEmpty test, so the i-th size here belongs to the
        // i-th placed item there.
        if (!item->isEmpty())
            out.emplace_back(item->sizeHint());
    }
    return out;
}

QSize FlowLayout::withMargins(QSizeF size) const
{
    const QMargins m = contentsMargins();
    // Rounding up keeps a fractional content size from being truncated, so 10.2 becomes 11 before
    // the margins are added.
    return QSize(int(std::ceil(size.width())) + m.left() + m.right(),
                 int(std::ceil(size.height())) + m.top() + m.bottom());
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    // Clamped so margins wider than the width give 0. At width 0, every item after the first on a
    // line wraps, so each item gets its own line.
    const double inner = std::max(0, width - m.left() - m.right());
    return withMargins(arrangeFlow(inner, sizes(), lineSpacing_).size).height();
}

QSize FlowLayout::sizeHint() const { return withMargins(flowSizeThatFits(std::nullopt, sizes(), lineSpacing_)); }

QSize FlowLayout::minimumSize() const
{
    double widest = 0;
    const std::vector<QSizeF> all = sizes();
    for (const QSizeF size : all)
        widest = std::max(widest, size.width());
    // At the widest item's width each item fits on a line alone, so no item is ever pushed past
    // the edge.
    return withMargins(arrangeFlow(widest, all, lineSpacing_).size);
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    std::vector<QLayoutItem *> placed;
    for (QLayoutItem *item : items_) {
        if (!item->isEmpty())
            placed.push_back(item);
    }
    const FlowArrangement arrangement = arrangeFlow(area.width(), sizes(), lineSpacing_);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const QPointF at = arrangement.points[i];
        const QPoint corner(area.x() + int(std::lround(at.x())), area.y() + int(std::lround(at.y())));
        // Items keep their size hints and are never stretched; the arranged point is rounded to
        // whole pixels.
        placed[i]->setGeometry(QRect(corner, placed[i]->sizeHint()));
    }
}

} // namespace harkwell
