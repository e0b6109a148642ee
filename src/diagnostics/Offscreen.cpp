#include "diagnostics/Offscreen.h"

#include <cstdlib>

namespace harkwell {

std::unique_ptr<QGuiApplication> offscreenApplication()
{
    // Rendering needs no screen; without this a run over ssh or in CI would fail to connect
    // to a display it never uses. A platform the caller chose is kept.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "harkwell";
    static char *argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace harkwell
