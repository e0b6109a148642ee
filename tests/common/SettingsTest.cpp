#include "common/Settings.h"

#include "support/TempHome.h"

#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace harkwell {
namespace {

namespace fs = std::filesystem;

// The settings file of a process whose config folder is `config`.
QString settingsFile(const fs::path &config)
{
    return QString::fromStdString((config / "Harkwell" / "Harkwell.ini").string());
}

unsigned modeOf(const QString &file)
{
    struct stat status {};
    return ::stat(file.toLocal8Bit().constData(), &status) == 0 ? status.st_mode & 0777 : 0;
}

// A process that ends right after changing the settings has the changes in the file, next to
// what earlier runs stored, and the file is the user's alone.
TEST(Settings, ChangesMadeJustBeforeTheProcessEndsAreInTheFile)
{
    const fs::path config = test::tempHome() / "writer-config";
    const auto run = [&](const QStringList &changes) {
        QProcess writer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(config.string()));
        writer.setProcessEnvironment(environment);
        writer.start(HARKWELL_SETTINGS_WRITER, changes);
        ASSERT_TRUE(writer.waitForFinished(60'000));
        EXPECT_EQ(writer.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(writer.exitCode(), 0);
    };
    run({"statsWeekly=true", "sidebarWidth=412"});
    run({"sidebarWidth=300", "inspectorWidth=708"});

    const QSettings file(settingsFile(config), QSettings::IniFormat);
    EXPECT_EQ(file.value(settings::statsWeekly).toString(), "true");
    EXPECT_EQ(file.value(settings::sidebarWidth).toString(), "300");
    EXPECT_EQ(file.value(settings::inspectorWidth).toString(), "708");
    EXPECT_EQ(modeOf(settingsFile(config)), 0600u);
}

// Every view sees a change at once; the file has it once flush() returns.
TEST(Settings, AChangeIsSeenAtOnceAndIsInTheFileAfterAFlush)
{
    const QString file = settingsFile(test::tempHome() / "XDG_CONFIG_HOME");
    settings::Store().setValue(settings::speechLocale, "de_DE");
    EXPECT_EQ(settings::Store().value(settings::speechLocale).toString(), "de_DE");
    settings::flush();
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value(settings::speechLocale).toString(), "de_DE");
    EXPECT_EQ(modeOf(file), 0600u);

    settings::Store().remove(settings::speechLocale);
    EXPECT_FALSE(settings::Store().contains(settings::speechLocale));
    settings::flush();
    EXPECT_FALSE(QSettings(file, QSettings::IniFormat).contains(settings::speechLocale));
}

} // namespace
} // namespace harkwell
