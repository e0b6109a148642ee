#pragma once

// A layout that lays its items out like words in a paragraph: left to right at their ideal
// sizes, touching, wrapping onto a new line when the next item would pass the available
// width. Items on one line share their top edge; a line is as tall as its tallest item; lines
// are `lineSpacing` apart. Any space between items comes from the items' own padding.

#include <QLayout>
#include <QList>
#include <QPointF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace harkwell {

// Where a row of items goes: the total size (the widest line by the height of all lines) and
// each item's top-left point, in item order, from the origin of the area laid out.
struct FlowArrangement {
    QSizeF size;
    std::vector<QPointF> points;
    bool operator==(const FlowArrangement &) const = default;
};

// The arrangement of items of the given ideal sizes within `maxWidth`. The first item of a
// line never wraps, however wide; an item that exactly fills the rest of a line stays on it.
FlowArrangement arrangeFlow(double maxWidth, const std::vector<QSizeF> &sizes, double lineSpacing);

// The size the items take for a proposed width; without a proposal they are laid out against
// 600.
QSizeF flowSizeThatFits(std::optional<double> proposedWidth, const std::vector<QSizeF> &sizes, double lineSpacing);

class FlowLayout : public QLayout {
public:
    // The layout has no margins of its own; set some with setContentsMargins when wanted.
    explicit FlowLayout(double lineSpacing, QWidget *parent = nullptr);
    ~FlowLayout() override;

    double lineSpacing() const { return lineSpacing_; }

    // Takes ownership of the item.
    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The size for an unspecified width (600).
    QSize sizeHint() const override;
    // As narrow as the widest item, as tall as the items then are.
    QSize minimumSize() const override;
    // Places every item at its ideal size by the arrangement for the rectangle's own width.
    void setGeometry(const QRect &rect) override;

private:
    // The ideal sizes of the items that take part (hidden widgets do not).
    std::vector<QSizeF> sizes() const;
    QSize withMargins(QSizeF size) const;

    double lineSpacing_;
    QList<QLayoutItem *> items_;
};

} // namespace harkwell
