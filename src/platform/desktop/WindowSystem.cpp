/*
 * Decides at each call whether windows are composited, from the Qt platform name or, on X11, from
 * who owns the compositor selection.
 */
#include "platform/desktop/WindowSystem.h"

#include <QGuiApplication>
#include <X11/Xlib.h>

#include <string>

namespace harkwell {

bool windowsComposited()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")) || platform == QLatin1String("offscreen"))
        return true;
    // Any other platform has no X11 interface, and the answer there is false.
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    // A compositing manager owns the selection named after the screen it composites.
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    // Screen 0 gives _NET_WM_CM_S0; with False, XInternAtom creates the atom if it does not exist
    // yet.
    return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
}

} // namespace harkwell
