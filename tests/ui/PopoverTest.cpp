/*
 * Checks popover placement in two ways. First, placePopover is run over a table of anchor,
 * panel-size and screen cases, and each result is compared with an exact PopoverPlacement. Second,
 * a real Popover is shown from a button at the screen's right edge and checked on screen. That
 * second test also reads the grabbed window's pixels for the fill, edge and shadow, then grows the
 * content and waits for the popover to be placed again.
 */
#include "ui/Popover.h"

#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

#include <vector>

namespace harkwell {

// GoogleTest finds this PrintTo by argument lookup in the harkwell namespace, so a failed
// EXPECT_EQ prints the panel rectangle, arrow x and side instead of raw bytes.
void PrintTo(const PopoverPlacement &p, std::ostream *os)
{
    *os << "panel (" << p.panel.x() << ", " << p.panel.y() << ", " << p.panel.width() << " x " << p.panel.height()
        << "), arrow at " << p.arrowX << (p.above ? ", above" : ", below");
}

namespace {

TEST(Popover, StaysOnTheScreenWithItsArrowOnTheButton)
{
    struct Case {
        const char *name;
        QRect anchor;
        QSize panel;
        QRect screen;
        PopoverPlacement placement;
    };
    const QRect screen(0, 0, 1920, 1080);
    // In the expected values the panel is centred on the anchor (900 + 80 / 2 = 940, less 160 is
    // 780) and hangs 8 below it (40 + 30 + 8 = 78). It keeps 6 from the screen's edges (1920 - 6 -
    // 320 = 1594) and goes above when the room below is short (1000 - 8 - 240 = 752).
    const std::vector<Case> cases = {
        {"centred below a button in the middle", {900, 40, 80, 30}, {320, 240}, screen, {{780, 78, 320, 240}, 940}},
        {"moved left at the screen's right edge", {1860, 40, 50, 30}, {320, 240}, screen, {{1594, 78, 320, 240}, 1885}},
        {"the arrow keeps off the rounded corner",
         {1900, 40, 20, 30},
         {320, 240},
         screen,
         {{1594, 78, 320, 240}, 1895}},
        {"moved right at the left edge", {0, 40, 40, 30}, {320, 240}, screen, {{6, 78, 320, 240}, 25}},
        {"above a button near the bottom", {900, 1000, 80, 30}, {320, 240}, screen, {{780, 752, 320, 240}, 940, true}},
        {"taller than the room on either side: below, from the top of the screen",
         {900, 40, 80, 30},
         {320, 2000},
         screen,
         {{780, 6, 320, 2000}, 940}},
        {"wider than the screen: from its left edge",
         {900, 40, 80, 30},
         {3000, 240},
         screen,
         {{6, 78, 3000, 240}, 940}},
        {"on a second screen to the right",
         {1930, 40, 40, 30},
         {320, 240},
         {1920, 0, 1280, 1024},
         {{1926, 78, 320, 240}, 1950}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placePopover(c.anchor, c.panel, c.screen), c.placement);
    }
}

TEST(Popover, HangsFromItsButtonWithAnEdgeAndAShadow)
{
    QWidget window;
    auto *button = new QPushButton("Phone", &window);
    const QRect free = window.screen()->availableGeometry();
    window.setGeometry(free.right() - 200, free.top() + 20, 200, 80);
    button->setGeometry(150, 10, 50, 30); // at the screen's right edge
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    Popover popover(&window);
    auto *content = new QWidget;
    content->setMinimumSize(300, 200);
    popover.setContent(content);
    popover.showFrom(button);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    const QRect panel = popover.placement().panel;
    EXPECT_TRUE(free.contains(panel));
    // The placement's panel is exactly where the content lands on screen.
    EXPECT_EQ(QRect(content->mapToGlobal(QPoint(0, 0)), content->size()), panel);
    EXPECT_GT(panel.top(), button->mapToGlobal(QPoint(0, button->height())).y());

    // What the window system shows: the panel's fill, a darker edge around it and, where the
    // screen is composited (as it is off the screen), a shadow that fades out below it.
    ASSERT_TRUE(popover.composited());
    const QImage image = popover.grab().toImage();
    const QPoint topLeft = popover.mapFromGlobal(panel.topLeft());
    const QColor fill = image.pixelColor(topLeft + QPoint(40, 40));
    const QColor edge = image.pixelColor(topLeft.x() + 40, popover.mapFromGlobal(panel.bottomLeft()).y());
    // Four pixels below the panel's bottom row the shadow is only partly transparent, while the
    // window's bottom-left corner is fully transparent.
    const QColor under = image.pixelColor(topLeft.x() + 40, popover.mapFromGlobal(panel.bottomLeft()).y() + 4);
    const QColor beyond = image.pixelColor(0, image.height() - 1);
    EXPECT_EQ(fill, popover.palette().color(QPalette::Base));
    EXPECT_LT(edge.lightness(), fill.lightness() - 40);
    EXPECT_GT(under.alpha(), 0);
    EXPECT_LT(under.alpha(), 255);
    EXPECT_EQ(beyond.alpha(), 0);

    // Content that grows while it shows is placed again, still on the screen.
    content->setMinimumSize(300, 400);
    // qWaitFor keeps processing events for up to ten seconds, until the panel's height reaches the
    // new minimum of 400.
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover.placement().panel.height() == 400; }, 10'000));
    EXPECT_TRUE(free.contains(popover.placement().panel));
    EXPECT_EQ(QRect(content->mapToGlobal(QPoint(0, 0)), content->size()), popover.placement().panel);
}

} // namespace
} // namespace harkwell
