/*
 * Checks the vector glyphs that glyphPath builds from a symbol name. Each listed name must give a
 * non-empty path whose bounds fit inside the unit box from -0.5 to 0.5 and sit centred in it. No
 * two names may share a bounding width and height, and an unknown name must give an empty path.
 * The second test probes the optical disc and the phone under the path's fill rule to confirm
 * their rings, groove, hole, screen and slot.
 */
#include "deck/Glyphs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

namespace harkwell {
namespace {

TEST(Glyphs, EveryKeySymbolHasItsOwnGlyphWithinTheEmBox)
{
    const char *names[] = {"backward.end.fill",    "backward.fill", "stop.fill",   "play.fill",
                           "arrow.uturn.backward", "eject.fill",    "pause.fill",  "iphone",
                           "chart.bar.fill",       "text.quote",    "opticaldisc", "gobackward.15",
                           "magnifyingglass"};
    // Glyphs are told apart by bounding width and height; the set drops repeated sizes, so the
    // count check after the loop fails if two names draw boxes of the same size.
    std::set<std::pair<double, double>> shapes;
    for (const char *name : names) {
        const QPainterPath path = glyphPath(name);
        ASSERT_FALSE(path.isEmpty()) << name;
        const QRectF box = path.boundingRect();
        EXPECT_TRUE(QRectF(-0.5, -0.5, 1, 1).contains(box)) << name;
        // Each glyph must span more than three tenths of the unit box, so no key comes out nearly
        // blank.
        EXPECT_GT(box.width(), 0.3) << name;
        // Centred, so that it sits in the middle of its key.
        EXPECT_NEAR(box.center().x(), 0, 0.08) << name;
        EXPECT_NEAR(box.center().y(), 0, 0.08) << name;
        shapes.insert({box.width(), box.height()});
    }
    EXPECT_EQ(shapes.size(), std::size(names)) << "two keys would look alike";
    EXPECT_TRUE(glyphPath("no.such.symbol").isEmpty());
}

TEST(Glyphs, CirclesStayRoundAndHolesStayOpen)
{
    const QPainterPath disc = glyphPath("opticaldisc");
    // Gives the point at `degrees` on a circle of `radius` around the origin; for example, radius
    // 0.43 at 90 degrees gives (0, 0.43).
    const auto onCircle = [](double radius, int degrees) {
        const double a = degrees * std::numbers::pi / 180;
        return QPointF(radius * std::cos(a), radius * std::sin(a));
    };
    // Seventy-two samples per radius check that each ring is whole all the way round: filled at
    // 0.43, open at 0.185 and filled again at 0.135.
    for (int degrees = 0; degrees < 360; degrees += 5) {
        EXPECT_TRUE(disc.contains(onCircle(0.43, degrees))) << degrees;   // round out to its edge
        EXPECT_FALSE(disc.contains(onCircle(0.185, degrees))) << degrees; // the groove
        EXPECT_TRUE(disc.contains(onCircle(0.135, degrees))) << degrees;
    }
    EXPECT_FALSE(disc.contains(QPointF(0, 0))); // the hole

    const QPainterPath phone = glyphPath("iphone");
    EXPECT_TRUE(phone.contains(QPointF(0.21, 0)));   // the frame
    EXPECT_FALSE(phone.contains(QPointF(0, 0.1)));   // the screen
    EXPECT_TRUE(phone.contains(QPointF(0, -0.335))); // the speaker slot
}

} // namespace
} // namespace harkwell
