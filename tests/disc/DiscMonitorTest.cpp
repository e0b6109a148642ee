/*
 * These tests drive DiscMonitor with scripted functions for drives, listed folders and ejects.
 * They run once with no reachable D-Bus, and once against a fake UDisks2 service registered on the
 * test session bus. The fixture's Sources read drives from a mutex-guarded ScriptedDrives shared
 * with the test, list one folder per test, and record libcdio ejects while reporting failure. The
 * Qt event loop is driven by spinUntil, and arrived and removed are observed through QSignalSpy.
 * Without UDisks2, drives and folders are both polled; with it, drives are probed on its
 * PropertiesChanged signals and ejects go through its Eject method.
 */
#include "disc/DiscMonitor.h"

#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace harkwell {
namespace {

// The object path the fake returns as sr0's drive, and the only path whose Eject it answers.
const QString kDrivePath = QStringLiteral("/org/freedesktop/UDisks2/drives/Fake_Drive_1");

// A stand-in for UDisks2 on the tests' private session bus: one drive behind /dev/sr0.
class FakeUDisks : public QDBusVirtualObject {
public:
    // When set, Eject gets a UDisks2 Failed error, so the monitor's eject falls back to the
    // scripted libcdio eject.
    bool refuse = false;
    QStringList ejected; // drive object paths

    // Introspection returns nothing; calls are answered by handleMessage alone.
    QString introspect(const QString &) const override { return {}; }

    // Answers every message, so no caller waits on a missing reply. A Get on a path ending in
    // /block_devices/sr0 returns kDrivePath wrapped as a D-Bus variant, whatever property or
    // interface it names. Eject on kDrivePath succeeds or fails according to refuse, and anything
    // else gets UnknownMethod.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() == QLatin1String("Get") && message.path().endsWith(QLatin1String("/block_devices/sr0"))) {
            connection.send(message.createReply(
                QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(kDrivePath))))));
            return true;
        }
        if (message.member() == QLatin1String("Eject") && message.path() == kDrivePath) {
            if (refuse) {
                connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.Failed"),
                                                         QStringLiteral("busy")));
                return true;
            }
            // Recorded only on success, so a refused eject leaves the list as it was.
            ejected << message.path();
            connection.send(message.createReply());
            return true;
        }
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        return true;
    }
};

// Runs the Qt event loop in slices of at most 20 ms until condition holds. It returns false once
// more than limitMs (20 s by default) have passed. Queued events, including D-Bus traffic handled
// on this thread, are processed only while it runs.
bool spinUntil(const std::function<bool()> &condition, int limitMs = 20'000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// State shared between the test body and the source functions handed to the monitor; the source
// functions lock mutex for every access.
struct ScriptedDrives {
    std::mutex mutex;
    DiscMonitor::PathList drives;
    std::vector<std::filesystem::path> cdioEjects;

    // Replaces the list that the next drive probe will report.
    void set(DiscMonitor::PathList list)
    {
        const std::lock_guard lock(mutex);
        drives = std::move(list);
    }
};

class DiscMonitorTest : public ::testing::Test {
protected:
    // Held by shared_ptr so that the lambdas in sources() keep it alive for as long as the monitor
    // holds them.
    std::shared_ptr<ScriptedDrives> script_ = std::make_shared<ScriptedDrives>();
    // counter_ gives each test a folder of its own. The folder is not created here, so it counts
    // as absent until a test creates it.
    std::filesystem::path listedDir_ = test::tempHome() / ("listed-" + std::to_string(counter_++));
    static inline int counter_ = 0;

    DiscMonitor::Sources sources()
    {
        DiscMonitor::Sources s;
        s.drives = [script = script_] {
            const std::lock_guard lock(script->mutex);
            return script->drives;
        };
        s.listed = [dir = listedDir_] { return DiscMonitor::PathList{dir}; };
        // Returns false, so a monitor eject that falls back to this path reports failure.
        s.ejectDrive = [script = script_](const std::filesystem::path &device) {
            const std::lock_guard lock(script->mutex);
            script->cdioEjects.push_back(device);
            return false;
        };
        return s;
    }
};

TEST_F(DiscMonitorTest, WithoutUDisksDrivesArePolledAndListedFoldersCountWhileTheyExist)
{
    // A connection name that was never opened gives a disconnected bus, so usesUDisks() is false
    // and drives are polled.
    DiscMonitor monitor(QDBusConnection(QStringLiteral("no-such-bus")), sources());
    QSignalSpy arrived(&monitor, &DiscMonitor::arrived);
    QSignalSpy removed(&monitor, &DiscMonitor::removed);
    script_->set({"/dev/sr1"});
    monitor.start();
    EXPECT_FALSE(monitor.usesUDisks());
    ASSERT_TRUE(spinUntil([&] { return arrived.count() == 1; }));
    EXPECT_EQ(arrived.at(0).at(0).toString(), QStringLiteral("/dev/sr1"));

    std::filesystem::create_directories(listedDir_);
    ASSERT_TRUE(spinUntil([&] { return arrived.count() == 2; }));
    EXPECT_EQ(arrived.at(1).at(0).toString(), QString::fromStdString(listedDir_.string()));
    // After both arrivals, present() holds the drive and the listed folder.
    EXPECT_EQ(monitor.present(), (DiscMonitor::PathList{"/dev/sr1", listedDir_}));

    script_->set({});
    ASSERT_TRUE(spinUntil([&] { return removed.count() == 1; }));
    EXPECT_EQ(removed.at(0).at(0).toString(), QStringLiteral("/dev/sr1"));

    // Ejecting a listed folder takes it out until it disappears and comes back.
    EXPECT_TRUE(monitor.eject(listedDir_));
    ASSERT_TRUE(spinUntil([&] { return removed.count() == 2; }));
    QCoreApplication::processEvents();
    // The folder must vanish from present() and stay gone for longer than one poll, kPollMs plus
    // 500 ms. Only then does recreating it count as a third arrival.
    std::filesystem::remove_all(listedDir_);
    ASSERT_TRUE(spinUntil([&] { return monitor.present().empty(); }));
    QTest::qWait(DiscMonitor::kPollMs + 500);
    std::filesystem::create_directories(listedDir_);
    ASSERT_TRUE(spinUntil([&] { return arrived.count() == 3; }));

    // A drive without UDisks2 is ejected through libcdio.
    EXPECT_FALSE(monitor.eject("/dev/sr1"));
    EXPECT_EQ(script_->cdioEjects, (std::vector<std::filesystem::path>{"/dev/sr1"}));
}

TEST_F(DiscMonitorTest, UDisksReportsMediaChangesAndEjects)
{
    // A second connection, named fake-udisks, serves the fake; without the harness's session bus
    // the test is skipped.
    auto service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-udisks"));
    if (!service.isConnected())
        GTEST_SKIP() << "needs the test harness's session bus";
    FakeUDisks fake;
    // SubPath routes calls on any path below /org/freedesktop/UDisks2, such as the block device
    // and drive paths, to the fake.
    ASSERT_TRUE(
        service.registerVirtualObject(QStringLiteral("/org/freedesktop/UDisks2"), &fake, QDBusConnection::SubPath));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.UDisks2")));

    {
        // The monitor gets a connection of its own, so its calls to the UDisks2 name travel over
        // the bus to the fake's connection.
        DiscMonitor monitor(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("monitor")),
                            sources());
        QSignalSpy arrived(&monitor, &DiscMonitor::arrived);
        monitor.start();
        ASSERT_TRUE(monitor.usesUDisks());
        // The script is still empty and no media signal has come, so nothing arrives in 300 ms.
        QTest::qWait(300);
        EXPECT_EQ(arrived.count(), 0);

        // With UDisks2 the drives are probed on its news, not on the poll.
        script_->set({"/dev/sr0"});
        // A PropertiesChanged signal on the drive object, with MediaAvailable true and no
        // invalidated properties, is what should make the monitor probe the scripted drives, now
        // /dev/sr0.
        auto changed = QDBusMessage::createSignal(kDrivePath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                  QStringLiteral("PropertiesChanged"));
        changed << QStringLiteral("org.freedesktop.UDisks2.Drive")
                << QVariantMap{{QStringLiteral("MediaAvailable"), true}} << QStringList();
        ASSERT_TRUE(service.send(changed));
        // The poll never probes drives while UDisks2 is there, so only its news can bring this.
        ASSERT_TRUE(spinUntil([&] { return arrived.count() == 1; }));

        // Eject runs off the main thread, as the eject task does; the main thread serves the
        // stand-in meanwhile.
        auto ejected = std::async(std::launch::async, [&] { return monitor.eject("/dev/sr0"); });
        // spinUntil keeps the main thread handling D-Bus messages, so the fake can answer the Get
        // and Eject issued by the worker's eject. Blocking on get() here would leave those calls
        // unanswered.
        ASSERT_TRUE(spinUntil([&] { return ejected.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        EXPECT_TRUE(ejected.get());
        // The Get resolved /dev/sr0 to kDrivePath, Eject was called on that path once, and libcdio
        // was not touched.
        EXPECT_EQ(fake.ejected, QStringList{kDrivePath});
        EXPECT_TRUE(script_->cdioEjects.empty());

        fake.refuse = true;
        auto refused = std::async(std::launch::async, [&] { return monitor.eject("/dev/sr0"); });
        ASSERT_TRUE(spinUntil([&] { return refused.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        EXPECT_FALSE(refused.get());
        // The refused Eject sends eject down the libcdio path, which records /dev/sr0 and returns
        // false.
        EXPECT_EQ(script_->cdioEjects, (std::vector<std::filesystem::path>{"/dev/sr0"})) << "libcdio is the fallback";
    }
    // Unregistering after the monitor's scope has closed frees the UDisks2 name and object tree on
    // the shared bus.
    service.unregisterService(QStringLiteral("org.freedesktop.UDisks2"));
    service.unregisterObject(QStringLiteral("/org/freedesktop/UDisks2"), QDBusConnection::UnregisterTree);
}

} // namespace
} // namespace harkwell
