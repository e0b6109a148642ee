/*
 * Paints every row itself in equal-height slots, so one widget stands for the whole list. Each
 * row's texts come from makeRow_ the first time texts() asks for them and are then cached in
 * rows_, which is mutable so the const accessors can fill it. paintEvent visits only the rows that
 * meet the exposed rect, and setRows empties the cache.
 */
#include "ui/RowList.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace harkwell {

namespace {
constexpr int kSpacing = 14;   // between the name, the flexible space and the detail
constexpr int kLeastSpace = 8; // the flexible space at its narrowest
} // namespace

RowList::RowList(Look look, QWidget *parent) : QWidget(parent), look_(std::move(look))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RowList::setRows(std::size_t count, std::function<Row(std::size_t)> row)
{
    makeRow_ = std::move(row);
    // Each cached entry is reset to empty, so texts from the previous rows can never be shown
    // against the new count.
    rows_.assign(count, std::nullopt);
    updateGeometry();
    update();
}

const RowList::Row &RowList::texts(std::size_t row) const
{
    // `row` must be below rowCount(); the index is not checked.
    if (!rows_[row])
        rows_[row] = makeRow_(row);
    return *rows_[row];
}

int RowList::rowHeight() const
{
    // The taller of the two font lines is rounded up, then padding is added above and below: a
    // 15.2 px line with padding 4 gives 16 + 8 = 24.
    const double line = std::max(QFontMetricsF(look_.nameFont).height(), QFontMetricsF(look_.detailFont).height());
    return static_cast<int>(std::ceil(line)) + 2 * look_.padding;
}

// Width 0 leaves the width to the Expanding policy; the height covers every row.
QSize RowList::sizeHint() const { return {0, rowHeight() * static_cast<int>(rows_.size())}; }

QSize RowList::minimumSizeHint() const { return sizeHint(); }

void RowList::paintEvent(QPaintEvent *event)
{
    if (rows_.empty())
        return;
    QPainter painter(this);
    const int height = rowHeight();
    const QFontMetricsF nameMetrics(look_.nameFont);
    const QFontMetricsF detailMetrics(look_.detailFont);
    const double ascent = std::max(nameMetrics.ascent(), detailMetrics.ascent());
    const QRect area = event->rect();
    // With rows 24 px high and an exposed rect from y 50 to 100, first = 2 and last = min(count,
    // 5), so rows 2 to 4 are drawn.
    const auto first = static_cast<std::size_t>(std::max(0, area.top() / height));
    const auto last = std::min(rows_.size(), static_cast<std::size_t>(area.bottom() / height + 1));
    for (std::size_t row = first; row < last; ++row) {
        const double baseline = static_cast<double>(row) * height + look_.padding + ascent;
        const Row &texts = this->texts(row);
        const QString &text = texts.detail;
        const double detailWidth = detailMetrics.horizontalAdvance(text);
        painter.setFont(look_.detailFont);
        painter.setPen(look_.detailColour.resolve());
        painter.drawText(QPointF(width() - detailWidth, baseline), text);

        // The name is elided into what the detail leaves, after two spacings and the least
        // flexible space.
        const double room = std::max(0.0, width() - detailWidth - 2 * kSpacing - kLeastSpace);
        painter.setFont(look_.nameFont);
        painter.setPen(look_.nameColour.resolve());
        painter.drawText(QPointF(0, baseline), nameMetrics.elidedText(texts.name, Qt::ElideRight, room));
    }
}

} // namespace harkwell
