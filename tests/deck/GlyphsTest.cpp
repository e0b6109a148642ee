#include "deck/Glyphs.h"

#include <gtest/gtest.h>

#include <set>

namespace harkwell {
namespace {

TEST(Glyphs, EveryKeySymbolHasItsOwnGlyphWithinTheEmBox)
{
    const char *names[] = {"backward.end.fill",    "backward.fill", "stop.fill",   "play.fill",
                           "arrow.uturn.backward", "eject.fill",    "pause.fill",  "iphone",
                           "chart.bar.fill",       "text.quote",    "opticaldisc", "gobackward.15"};
    std::set<std::pair<double, double>> shapes;
    for (const char *name : names) {
        const QPainterPath path = glyphPath(name);
        ASSERT_FALSE(path.isEmpty()) << name;
        const QRectF box = path.boundingRect();
        EXPECT_TRUE(QRectF(-0.5, -0.5, 1, 1).contains(box)) << name;
        EXPECT_GT(box.width(), 0.3) << name;
        // Centred, so that it sits in the middle of its key.
        EXPECT_NEAR(box.center().x(), 0, 0.08) << name;
        EXPECT_NEAR(box.center().y(), 0, 0.08) << name;
        shapes.insert({box.width(), box.height()});
    }
    EXPECT_EQ(shapes.size(), std::size(names)) << "two keys would look alike";
    EXPECT_TRUE(glyphPath("no.such.symbol").isEmpty());
}

} // namespace
} // namespace harkwell
