#include "ui/WindowRules.h"

#include "disc/Disc.h"
#include "model/PhoneLink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace harkwell {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(WindowRules, ColumnBoundsLeaveTheStage460)
{
    struct Case {
        const char *name;
        double width, sidebarNow, inspectorNow;
        ColumnBounds bounds;
    };
    const std::vector<Case> cases = {
        {"a 1,400 window beside a 708 inspector and a 360 sidebar", 1400, 360, 708, {270, 580}},
        {"a wide window with both columns at their minimum: the caps", 2600, 270, 280, {760, 1100}},
        {"a narrow window right after launch: both held at their minimums", 900, 0, 0, {270, 280}},
        {"the default window before any measurement", 1800, 0, 0, {760, 1070}},
        {"a measured width that is not a number counts as the minimum", 1400, kNaN, kNaN, {660, 670}},
        {"a window width that is not a number gives the caps", kNaN, 360, 708, {760, 1100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(columnBounds(c.width, c.sidebarNow, c.inspectorNow), c.bounds);
    }
}

TEST(WindowRules, RememberedWidthsAreNumbersWithinTheMaximum)
{
    EXPECT_EQ(idealWidth(500, 700), 500);
    EXPECT_EQ(idealWidth(500, 300), 300);

    EXPECT_EQ(rememberedWidth(QVariant(), 360), 360);
    EXPECT_EQ(rememberedWidth(QVariant("wide"), 360), 360);
    EXPECT_EQ(rememberedWidth(QVariant("nan"), 708), 708);
    EXPECT_EQ(rememberedWidth(QVariant("412.5"), 360), 412.5); // as the settings file holds it
    EXPECT_EQ(rememberedWidth(QVariant(500), 360), 500);

    EXPECT_FALSE(savesWidth(100));
    EXPECT_TRUE(savesWidth(100.5));
    EXPECT_FALSE(savesWidth(kNaN));
}

TEST(WindowRules, TitleSubtitleAndTheDesktopTitle)
{
    TrackInfo track;
    track.number = 3;
    track.title = "Introduction";
    EXPECT_EQ(windowTitle(nullptr), "Harkwell");
    EXPECT_EQ(windowTitle(&track), "Track 3 \u00b7 Introduction");

    EXPECT_EQ(windowSubtitle(std::nullopt, "No disc in the drive"), "No disc in the drive");
    EXPECT_EQ(windowSubtitle(std::string("The disc is busy and could not be ejected."), "No disc in the drive"),
              "The disc is busy and could not be ejected.");

    EXPECT_EQ(desktopTitle("Harkwell", "No disc in the drive"), "Harkwell \u2014 No disc in the drive");
    EXPECT_EQ(desktopTitle("Harkwell", ""), "Harkwell");
}

TEST(WindowRules, ToolbarItemsFollowTheModel)
{
    RemoteListener phone;
    phone.name = "Ada's iPhone";
    EXPECT_EQ(phoneItem(std::nullopt), (ToolbarItem{"iPhone", "iphone", "Listen on your iPhone or iPad", true}));
    EXPECT_EQ(phoneItem(phone).label, "On Ada's iPhone");
    EXPECT_EQ(statsItem(false), (ToolbarItem{"Stats", "chart.bar.fill", "How much you have listened", true}));
    EXPECT_EQ(statsItem(true), (ToolbarItem{"Listen", "text.quote", "Back to the sentence", true}));
    EXPECT_EQ(ejectItem(false), (ToolbarItem{"Eject", "eject.fill", "Eject the disc", false}));
    EXPECT_TRUE(ejectItem(true).enabled);
}

} // namespace
} // namespace harkwell
