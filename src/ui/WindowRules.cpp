/*
 * Holds the window's layout arithmetic and its title and toolbar texts as stateless functions.
 * Column maxima come from the window width minus the stage's minimum and the other column's
 * measured width, clamped between that column's floor and cap. First widths start from the
 * remembered widths and squeeze the inspector before the sidebar. Titles and toolbar items are
 * built only from the values passed in.
 */
#include "ui/WindowRules.h"

#include "disc/Disc.h"
#include "model/RemoteListener.h"

#include <algorithm>
#include <cmath>

namespace harkwell {

namespace {

// max(floor, min(cap, value)), where a value that is not a number gives the cap.
double bounded(double value, double floor, double cap)
{
    if (std::isnan(value))
        return cap;
    return std::max(floor, std::min(cap, value));
}

// An unmeasured column (NaN) counts as its minimum, and so does a reading below it.
double measured(double width, double minimum) { return std::isnan(width) ? minimum : std::max(width, minimum); }

} // namespace

ColumnBounds columnBounds(double width, double sidebarNow, double inspectorNow)
{
    using namespace columns;
    // With width 1800 and the inspector at 708, the sidebar may reach 1800 - 460 - 708 = 632; with
    // the sidebar at 360, the inspector may reach 980.
    return {bounded(width - kStageMin - measured(inspectorNow, kInspectorMin), kSidebarMin, kSidebarCap),
            bounded(width - kStageMin - measured(sidebarNow, kSidebarMin), kInspectorMin, kInspectorCap)};
}

double idealWidth(double maximum, double remembered) { return std::min(maximum, remembered); }

FirstWidths firstWidths(double width, double dividers, double rememberedSidebar, double rememberedInspector)
{
    using namespace columns;
    // Both columns are passed as 0, so each maximum subtracts only the other column's minimum:
    // 1800 gives 1060, capped to 760, for the sidebar and 1070 for the inspector.
    const ColumnBounds bounds = columnBounds(width, 0, 0);
    // With width 1800, 2 of dividers and remembered widths 360 and 708, room is 1338. The
    // inspector keeps 708 because 1338 - 360 = 978 is larger, and the sidebar keeps 360.
    const double room = width - dividers - kStageMin;
    double sidebar = idealWidth(bounds.sidebarMax, rememberedSidebar);
    const double inspector =
        std::max(kInspectorMin, std::min(idealWidth(bounds.inspectorMax, rememberedInspector), room - sidebar));
    sidebar = std::max(kSidebarMin, std::min(sidebar, room - inspector));
    return {sidebar, inspector};
}

double rememberedWidth(const QVariant &stored, double fallback)
{
    bool number = false;
    const double value = stored.toDouble(&number);
    // A string that does not parse as a number, or a stored NaN, falls back.
    return number && !std::isnan(value) ? value : fallback;
}

bool savesWidth(double width) { return width > columns::kSmallestSaved; }

std::string windowTitle(const TrackInfo *track)
{
    if (!track)
        return "Harkwell";
    return "Track " + std::to_string(track->number) + " \u00b7 " + track->title;
}

std::string windowSubtitle(const std::optional<std::string> &notice, const std::string &stateLine)
{
    return notice ? *notice : stateLine;
}

std::string desktopTitle(const std::string &title, const std::string &subtitle)
{
    return subtitle.empty() ? title : title + " \u2014 " + subtitle;
}

ToolbarItem phoneItem(const std::optional<RemoteListener> &remote)
{
    return {remote ? "On " + remote->name : "iPhone", "iphone", "Listen on your iPhone or iPad", true};
}

ToolbarItem statsItem(bool showingStats)
{
    if (showingStats)
        return {"Listen", "text.quote", "Back to the sentence", true};
    return {"Stats", "chart.bar.fill", "How much you have listened", true};
}

ToolbarItem ejectItem(bool discLoaded) { return {"Eject", "eject.fill", "Eject the disc", discLoaded}; }

} // namespace harkwell
