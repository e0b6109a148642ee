/*
 * Checks the theme helpers. A palette is sorted into dark, light or other, and the brand colour is
 * resolved for that family. The four text shades are checked to fade in opacity only, and fonts
 * are checked to carry the requested size, weight and design.
 */
#include "ui/Theme.h"

#include <QPalette>
#include <gtest/gtest.h>

namespace harkwell {
namespace {

// Only the window and window-text roles are set; every other role keeps the QPalette default.
QPalette palette(QColor window, QColor text)
{
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    return p;
}

TEST(Theme, BrandResolvesByTheAppearanceFamily)
{
    struct Case {
        QPalette palette;
        Appearance appearance;
        float r, g, b;
    };
    // Grey text on a grey window is neither light nor dark, so it is classified as other and takes
    // the light brand colour.
    const std::vector<Case> cases = {
        {palette(QColor(30, 30, 30), Qt::white), Appearance::dark, 1.0f, 0.624f, 0.04f},
        {palette(QColor(240, 240, 240), Qt::black), Appearance::light, 0.886f, 0.341f, 0.051f},
        // A palette that matches neither family draws as light.
        {palette(QColor(128, 128, 128), QColor(128, 128, 128)), Appearance::other, 0.886f, 0.341f, 0.051f},
    };
    for (const Case &c : cases) {
        const Appearance appearance = appearanceOf(c.palette);
        EXPECT_EQ(appearance, c.appearance);
        const QColor brand = Color::brand(appearance);
        EXPECT_NEAR(brand.redF(), c.r, 1e-4);
        EXPECT_NEAR(brand.greenF(), c.g, 1e-4);
        EXPECT_NEAR(brand.blueF(), c.b, 1e-4);
        EXPECT_EQ(brand.alphaF(), 1.0f);
    }
}

TEST(Theme, ShadesFadeFromPrimaryToQuaternaryInTheTextColour)
{
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        // Starting from 1 with a strict less-than means even the primary shade must be below full
        // opacity, and each later shade fainter still.
        double last = 1;
        for (const auto shade :
             {theme::Shade::primary, theme::Shade::secondary, theme::Shade::tertiary, theme::Shade::quaternary}) {
            const QColor colour = theme::shade(shade, appearance);
            // The shades keep the text colour itself: white (lightness 255) in dark, black (0) in
            // light.
            EXPECT_EQ(colour.lightness(), appearance == Appearance::dark ? 255 : 0);
            EXPECT_LT(colour.alphaF(), last);
            last = colour.alphaF();
        }
    }
    EXPECT_NEAR(theme::withOpacity(Color::brand(Appearance::light), 0.28).alphaF(), 0.28, 0.01);
}

TEST(Theme, FontsAtPixelSizesWeightsAndDesigns)
{
    const QFont word = theme::systemFont(40, theme::Weight::medium, theme::Design::serif);
    EXPECT_EQ(word.pixelSize(), 40);
    EXPECT_EQ(word.weight(), QFont::Medium);
    EXPECT_EQ(word.styleHint(), QFont::Serif);
    EXPECT_EQ(theme::font(theme::TextStyle::headline).weight(), QFont::DemiBold);
    EXPECT_LT(theme::font(theme::TextStyle::caption).pixelSize(), theme::font(theme::TextStyle::callout).pixelSize());
}

} // namespace
} // namespace harkwell
