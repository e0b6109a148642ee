// The shared main of every test program: a private home for the XDG folders, a fixed
// locale and time zone unless a test sets its own, and a QApplication on the offscreen
// platform for the tests that draw, use widgets or run an event loop.

#include "common/Settings.h"
#include "support/TempHome.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

void isolateHome()
{
    const auto home = harkwell::test::tempHome();
    for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"}) {
        const auto dir = home / name;
        std::filesystem::create_directories(dir);
        setenv(name, dir.c_str(), 1);
    }
    setenv("HOME", home.c_str(), 1);
}

} // namespace

int main(int argc, char **argv)
{
    isolateHome();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TZ", std::getenv("HARKWELL_TEST_TZ") ? std::getenv("HARKWELL_TEST_TZ") : "UTC", 1);
    setenv("LANG", "en_US.UTF-8", 0);
    ::testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    const int status = RUN_ALL_TESTS();
    // The last changes of the settings reach their file before the home goes.
    harkwell::settings::flush();
    std::error_code ignored;
    std::filesystem::remove_all(harkwell::test::tempHome(), ignored);
    return status;
}
