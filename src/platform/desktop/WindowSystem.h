#pragma once

// What the window system does with the program's windows.

namespace harkwell {

// Whether the see-through pixels of a window show what lies under it: a compositing manager
// runs on the X display, or the session is a Wayland one (which always composites), or the
// windows are drawn off the screen. Asked anew at each call: a compositor may start or stop
// while the program runs.
bool windowsComposited();

} // namespace harkwell
