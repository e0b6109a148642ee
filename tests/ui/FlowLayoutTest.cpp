/*
 * Checks flow placement at two levels. The pure function arrangeFlow turns a width, item sizes and
 * a line spacing into item corners plus a total size. flowSizeThatFits picks the width used when
 * none or a given one is proposed. FlowLayout then applies the same rules to real widgets inside
 * the rectangle it is given.
 */
#include "ui/FlowLayout.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <limits>

namespace harkwell {
namespace {

// One table row: the available width, the items' sizes, the gap between lines, and the expected
// corners and overall size.
struct FlowCase {
    const char *name;
    double width;
    std::vector<QSizeF> sizes;
    double lineSpacing;
    std::vector<QPointF> points;
    QSizeF size;
};

// An item wraps when its right edge would pass the width, unless it is first on its line. For
// example, 60+40=100 stays, but 60+41=101 wraps. The next line starts at the previous line's top
// plus its tallest item plus the spacing, so 0+30+4 gives 34. The size is the widest line by the
// last line's bottom.
TEST(FlowArrangement, WrapsWhenTheNextItemWouldPassTheWidth)
{
    const double infinite = std::numeric_limits<double>::infinity();
    const std::vector<FlowCase> cases = {
        {"nothing", 100, {}, 4, {}, {0, 0}},
        {"one item wider than the width stays on the first line", 100, {{150, 20}}, 4, {{0, 0}}, {150, 20}},
        {"three of 40 in 100", 100, {{40, 20}, {40, 20}, {40, 20}}, 4, {{0, 0}, {40, 0}, {0, 24}}, {80, 44}},
        {"a line is as tall as its tallest item",
         100,
         {{40, 20}, {40, 30}, {40, 10}},
         4,
         {{0, 0}, {40, 0}, {0, 34}},
         {80, 44}},
        {"an item ending exactly at the width stays", 100, {{60, 10}, {40, 10}}, 4, {{0, 0}, {60, 0}}, {100, 10}},
        {"one more point wraps", 100, {{60, 10}, {41, 10}}, 4, {{0, 0}, {0, 14}}, {60, 24}},
        {"a wide item after a narrow one gets its own line",
         100,
         {{10, 10}, {150, 10}, {10, 10}},
         2,
         {{0, 0}, {0, 12}, {0, 24}},
         {150, 34}},
        {"an infinite width never wraps",
         infinite,
         {{400, 10}, {400, 12}, {400, 10}},
         4,
         {{0, 0}, {400, 0}, {800, 0}},
         {1200, 12}},
    };
    for (const FlowCase &c : cases) {
        SCOPED_TRACE(c.name);
        const FlowArrangement got = arrangeFlow(c.width, c.sizes, c.lineSpacing);
        EXPECT_EQ(got.points, c.points);
        EXPECT_EQ(got.size, c.size);
    }
}

TEST(FlowArrangement, SizeThatFitsTakesThePlainWidthOr600)
{
    const std::vector<QSizeF> sizes(4, QSizeF(200, 10));
    // With no width, 600 is used: three items of 200 fit exactly and the fourth wraps, giving
    // 10+4+10=24. At 420 the items go two per line, so the width is 400. At 199 every item takes
    // its own line: 4×10+3×4=52.
    EXPECT_EQ(flowSizeThatFits(std::nullopt, sizes, 4), QSizeF(600, 24));
    EXPECT_EQ(flowSizeThatFits(420, sizes, 4), QSizeF(400, 24));
    EXPECT_EQ(flowSizeThatFits(199, sizes, 4), QSizeF(200, 52));
}

// A widget with a fixed ideal size.
class Box : public QWidget {
public:
    // The size this widget reports as ideal, so that the layout's arithmetic is predictable.
    Box(QSize ideal, QWidget *parent) : QWidget(parent), ideal_(ideal) {}
    QSize sizeHint() const override { return ideal_; }

private:
    QSize ideal_;
};

TEST(FlowLayoutWidget, PlacesWithinTheBoundsGivenAtIdealSizes)
{
    QWidget host;
    // The first argument is the gap used between items on a line and between lines, as the numbers
    // below show. The host takes ownership of the layout.
    auto *layout = new FlowLayout(4, &host);
    std::vector<Box *> boxes;
    for (const QSize size : {QSize(40, 20), QSize(40, 30), QSize(40, 10)}) {
        boxes.push_back(new Box(size, &host));
        layout->addWidget(boxes.back());
    }
    host.show(); // hidden widgets take no place, and children count as hidden until shown
    // Unwrapped, the line is 3×40 wide and as tall as its tallest box. At 100 the third box wraps
    // to 34, giving 44. The minimum puts one box per line: 20+4+30+4+10=68.
    EXPECT_EQ(layout->sizeHint(), QSize(120, 30));
    EXPECT_EQ(layout->heightForWidth(100), 44);
    EXPECT_EQ(layout->minimumSize(), QSize(40, 68));

    // Placement uses the width of the bounds, whatever was asked before, and adds their corner.
    layout->setGeometry(QRect(10, 5, 100, 300));
    EXPECT_EQ(boxes[0]->geometry(), QRect(10, 5, 40, 20));
    EXPECT_EQ(boxes[1]->geometry(), QRect(50, 5, 40, 30));
    // The third box lands at 5 plus the first line's 30 plus the 4 gap, which is 39.
    EXPECT_EQ(boxes[2]->geometry(), QRect(10, 39, 40, 10));

    // A hidden item takes no place.
    boxes[1]->hide();
    layout->setGeometry(QRect(0, 0, 100, 300));
    // With the middle box hidden, the third box follows the first on line one at x 40.
    EXPECT_EQ(boxes[2]->geometry(), QRect(40, 0, 40, 10));
}

} // namespace
} // namespace harkwell
