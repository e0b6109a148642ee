/*
 * Checks the window's pure layout and labelling rules by calling them with fixed values, without
 * showing a window. The table-driven tests run each case under SCOPED_TRACE so a failure names its
 * case. The width cases all follow one rule: the stage keeps 460, the sidebar stays within 270 to
 * 760 and the inspector within 280 to 1100.
 */
#include "ui/WindowRules.h"

#include "disc/Disc.h"
#include "model/RemoteListener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace harkwell {
namespace {

// Used where a width is not a number, to check that it counts as a column's minimum or, for the
// window, yields the caps.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(WindowRules, ColumnBoundsLeaveTheStage460)
{
    struct Case {
        const char *name;
        double width, sidebarNow, inspectorNow;
        ColumnBounds bounds;
    };
    // Each column's maximum is the window width, minus the other column's current width (raised to
    // its minimum), minus 460, held within the column's range. For example, 1400 − 708 − 460 = 232
    // becomes 270, and 1400 − 360 − 460 = 580.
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

// idealWidth gives the smaller value. rememberedWidth parses numeric strings and falls back on
// missing, wordy or NaN values. savesWidth rejects 100 and NaN.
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

TEST(WindowRules, FirstWidthsLeaveTheStageItsRoom)
{
    struct Case {
        const char *name;
        double width, sidebar, inspector;
        FirstWidths widths;
    };
    // The room is the width minus 6 minus 460. For example, 1806 leaves 1340, so a 700 sidebar
    // leaves the inspector 640.
    const std::vector<Case> cases = {
        {"the defaults in the default window", 1806, 360, 708, {360, 708}},
        {"both remembered where they fit", 2000, 700, 708, {700, 708}},
        {"the inspector gives way first", 1806, 700, 708, {700, 640}},
        {"then the sidebar, down to its minimum", 1016, 700, 708, {270, 280}},
        {"a remembered width past the cap", 3000, 900, 1500, {760, 1100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(firstWidths(c.width, 6, c.sidebar, c.inspector), c.widths);
    }
}

// An empty subtitle drops the dash from the desktop title.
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

// Eject's enabled flag follows its argument; a named listener relabels the phone item.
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
