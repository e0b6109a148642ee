// The idle lock against a stand-in logind on the private session bus.

#include "platform/desktop/LogindKeepAwake.h"

#include "FakeLogind.h"

#include <QFile>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace harkwell {
namespace {

// The name carries the process id, so test processes sharing one bus never register the same name,
// and both the fake and the keep-awake object below are given it so that the lock is asked of the
// fake.
QString serviceName() { return QString("org.harkwell.test.login%1").arg(getpid()); }

std::string logText()
{
    // A log that cannot be opened reads as empty text, so a search in it simply finds nothing.
    QFile log(QString(std::getenv("XDG_STATE_HOME")) + "/Harkwell/Harkwell.log");
    return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
}

class LogindKeepAwakeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(logind.registered()) << "needs the private session bus"; }

    // Declared before keepAwake, so the fake is on the bus before the keep-awake object is built
    // and is destroyed after it.
    test::FakeLogind logind{serviceName()};
    LogindKeepAwake keepAwake{QDBusConnection::sessionBus(), serviceName()};
};

TEST_F(LogindKeepAwakeTest, HoldsAnIdleLockUntilReleased)
{
    auto hold = keepAwake.hold("Playing the disc on a phone");
    ASSERT_NE(hold, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logind.calls() == 1; }, 20'000));
    EXPECT_EQ(logind.lastCall(), (QStringList{"idle", "Harkwell", "Playing the disc on a phone", "block"}));
    EXPECT_FALSE(logind.lockReleased());
    // Dropping the hold must close its descriptor; the fake's read end then sees end of file.
    hold.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return logind.lockReleased(); }, 20'000));
}

TEST_F(LogindKeepAwakeTest, AHoldDroppedBeforeTheAnswerLeavesNoLock)
{
    logind.setMode(test::FakeLogind::Mode::later);
    auto hold = keepAwake.hold("Playing the disc on a phone");
    ASSERT_TRUE(QTest::qWaitFor([&] { return logind.hasPendingCall(); }, 20'000));
    // The hold is gone before the answer arrives, so the lock carried by the late answer must
    // still be closed.
    hold.reset();
    logind.answerNow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return logind.lockReleased(); }, 20'000));
}

TEST_F(LogindKeepAwakeTest, ARefusalIsLogged)
{
    logind.setMode(test::FakeLogind::Mode::refuse);
    auto hold = keepAwake.hold("Playing the disc on a phone");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return logText().find("keep awake: logind refused") != std::string::npos; }, 20'000));
}

TEST(LogindKeepAwakeWithoutBus, HoldsNothingAndSaysSo)
{
    LogindKeepAwake keepAwake{QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "nowhere")};
    EXPECT_EQ(keepAwake.hold("Playing the disc on a phone"), nullptr);
    EXPECT_NE(logText().find("keep awake: no system bus"), std::string::npos);
}

} // namespace
} // namespace harkwell
