#pragma once

// The window's pure rules: how wide the two outer columns may grow, which remembered widths
// count, the title and subtitle, and the toolbar buttons' texts, symbols and states.

#include <QVariant>

#include <optional>
#include <string>

namespace harkwell {

struct RemoteListener;
struct TrackInfo;

namespace columns {
inline constexpr double kStageMin = 460;
inline constexpr double kSidebarMin = 270;
inline constexpr double kSidebarCap = 760;
inline constexpr double kInspectorMin = 280;
inline constexpr double kInspectorCap = 1100;
inline constexpr double kSidebarDefault = 360;
inline constexpr double kInspectorDefault = 708;
// A width at or below this is a column collapsing or being laid out, never remembered.
inline constexpr double kSmallestSaved = 100;
} // namespace columns

struct ColumnBounds {
    double sidebarMax = 0;
    double inspectorMax = 0;
    bool operator==(const ColumnBounds &) const = default;
};

// The widest each outer column may be in a window content `width` wide, beside the other
// column's measured width (taken as at least its minimum), so that the stage keeps 460. A
// measured width that is not a number counts as that minimum, and a width of the window that
// is not a number gives the caps; the results are always numbers.
ColumnBounds columnBounds(double width, double sidebarNow, double inspectorNow);

// The preferred width of a column within its maximum.
double idealWidth(double maximum, double remembered);

// The outer columns' first widths in a window content `width` wide with `dividers` points of
// dividers: each its ideal width, the sidebar's first; where the two would leave the stage less
// than 460, the inspector gives way down to its minimum, then the sidebar down to its own.
struct FirstWidths {
    double sidebar = 0;
    double inspector = 0;
    bool operator==(const FirstWidths &) const = default;
};
FirstWidths firstWidths(double width, double dividers, double rememberedSidebar, double rememberedInspector);

// A remembered width as stored in the settings: a number, else the fallback.
double rememberedWidth(const QVariant &stored, double fallback);

// Whether a column's new width is remembered for the next run.
bool savesWidth(double width);

// "Harkwell" without a disc, else "Track N · <title>" for the track under the playhead.
std::string windowTitle(const TrackInfo *track);

// The model's notice when it has one, else its drive and cache line.
std::string windowSubtitle(const std::optional<std::string> &notice, const std::string &stateLine);

// The title of the desktop's window, which has no subtitle of its own: "<title> — <subtitle>".
std::string desktopTitle(const std::string &title, const std::string &subtitle);

struct ToolbarItem {
    std::string label;
    std::string symbol;
    std::string tooltip;
    bool enabled = true;
    bool operator==(const ToolbarItem &) const = default;
};

ToolbarItem phoneItem(const std::optional<RemoteListener> &remote);
ToolbarItem statsItem(bool showingStats);
ToolbarItem ejectItem(bool discLoaded);

} // namespace harkwell
