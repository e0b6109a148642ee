// The media keys and now-playing service on the private session bus, driven by playerctl as a
// desktop would drive it.

#include "platform/desktop/MprisService.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace harkwell {
namespace {

// A player name of its own per test process, so that tests running side by side on one bus do
// not take each other's name.
QString playerName() { return QString("harkwell.test%1").arg(getpid()); }

// The exit status stays -1 unless the run returns, and out is playerctl's standard output with
// surrounding whitespace trimmed.
struct Run {
    int status = -1;
    std::string out;
};

// Runs playerctl for our player while the event loop keeps answering the bus.
Run playerctl(QStringList arguments)
{
    QProcess process;
    process.start("playerctl", QStringList{"-p", playerName()} + arguments);
    EXPECT_TRUE(process.waitForStarted(10'000));
    // The wait is bounded at thirty seconds; if playerctl is still running then, the expectation
    // fails but the call still returns what was read.
    EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30'000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed().toStdString()};
}

class MprisServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.registered()) << "needs the private session bus of tests/harness/run-tests";
        // Commands are recorded in order in commands, and the position is read from elapsed each
        // time it is asked, so a test moves the position by changing elapsed.
        service.claim({[this](MediaCommand c) { commands.push_back(c); }, [this] { return elapsed; }});
    }

    // The length of 200.0 seconds is reported as mpris:length 200000000, in microseconds, and
    // track number 3 becomes the track id /org/harkwell/track/3.
    static NowPlaying trackThree() { return {"Third Lecture", "Physics Course", 3, 200.0, 10.0, 1.0}; }

    MprisService service{QDBusConnection::sessionBus(), "org.mpris.MediaPlayer2." + playerName()};
    std::vector<MediaCommand> commands;
    double elapsed = 10.0;
};

TEST_F(MprisServiceTest, TakesTheKeysWhileADiscIsLoaded)
{
    service.publish(trackThree(), PlaybackState::playing);
    EXPECT_EQ(playerctl({"play-pause"}).status, 0);
    EXPECT_EQ(playerctl({"previous"}).status, 0);
    EXPECT_EQ(playerctl({"pause"}).status, 0);
    EXPECT_EQ(playerctl({"play"}).status, 0);
    // A position of "15-" asks for a seek 15 seconds back, which reaches the model as
    // skipBackward.
    EXPECT_EQ(playerctl({"position", "15-"}).status, 0);
    playerctl({"next"}); // there is no forward skip: nothing reaches the model
    EXPECT_EQ(commands,
              (std::vector<MediaCommand>{MediaCommand::togglePlayPause, MediaCommand::previousTrack,
                                         MediaCommand::pause, MediaCommand::play, MediaCommand::skipBackward}));
}

TEST_F(MprisServiceTest, ShowsTheTrackAndItsPosition)
{
    service.publish(trackThree(), PlaybackState::playing);
    EXPECT_EQ(playerctl({"metadata", "--format", "{{title}}|{{album}}|{{mpris:length}}|{{mpris:trackid}}"}).out,
              "Third Lecture|Physics Course|200000000|'/org/harkwell/track/3'");
    EXPECT_EQ(playerctl({"status"}).out, "Playing");

    // Paused, so that playerctl does not carry the position forward by itself.
    service.publish(trackThree(), PlaybackState::paused);
    EXPECT_EQ(playerctl({"status"}).out, "Paused");
    elapsed = 12.5;
    // Setting elapsed is enough, without publishing again, because the position is read through
    // the callback at the time playerctl asks.
    EXPECT_EQ(playerctl({"position"}).out, "12.500000");
}

TEST_F(MprisServiceTest, AnnouncesSeeks)
{
    service.publish(trackThree(), PlaybackState::paused);
    QProcess follow;
    follow.start("playerctl", {"-p", playerName(), "position", "--follow"});
    ASSERT_TRUE(follow.waitForStarted(10'000));
    QByteArray seen;
    // Output accumulates in seen across calls, so text printed before a wait began still counts.
    const auto saw = [&](const char *text) {
        return QTest::qWaitFor(
            [&] {
                seen += follow.readAllStandardOutput();
                return seen.contains(text);
            },
            30'000);
    };
    EXPECT_TRUE(saw("10.000000")) << seen.toStdString();
    elapsed = 42.0;
    // Elapsed is set before the signal, so a listener that reads Position again gets the same 42
    // seconds.
    service.seeked(42.0);
    EXPECT_TRUE(saw("42.000000")) << seen.toStdString();
    // Following never ends by itself, so the process is killed and then reaped.
    follow.kill();
    follow.waitForFinished(10'000);
}

TEST_F(MprisServiceTest, RefusesWithoutADisc)
{
    service.publish(std::nullopt, PlaybackState::stopped);
    EXPECT_EQ(playerctl({"status"}).out, "Stopped");
    playerctl({"play"});
    playerctl({"play-pause"});
    playerctl({"previous"});
    EXPECT_TRUE(commands.empty());
    // Each capability is read directly with Properties.Get; the reply's argument is a D-Bus
    // variant wrapping the boolean.
    for (const char *property : {"CanPlay", "CanPause", "CanGoPrevious"}) {
        QDBusMessage get =
            QDBusMessage::createMethodCall("org.mpris.MediaPlayer2." + playerName(), "/org/mpris/MediaPlayer2",
                                           "org.freedesktop.DBus.Properties", "Get");
        get << QString("org.mpris.MediaPlayer2.Player") << QString(property);
        const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << property;
        EXPECT_FALSE(reply.arguments().at(0).value<QDBusVariant>().variant().toBool()) << property;
    }
    // With no disc published, the metadata holds no title, so the formatted output is empty.
    EXPECT_EQ(playerctl({"metadata", "--format", "{{title}}"}).out, "");
}

TEST_F(MprisServiceTest, NamesItsDesktopEntry)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        "org.mpris.MediaPlayer2." + playerName(), "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties", "Get");
    get << QString("org.mpris.MediaPlayer2") << QString("DesktopEntry");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    const QString entry = reply.arguments().at(0).value<QDBusVariant>().variant().toString();
    EXPECT_EQ(entry, "harkwell");
    // The entry the property names is the one installed with the program.
    EXPECT_TRUE(QFile::exists(QString(HARKWELL_SOURCE_DIR) + "/src/app/" + entry + ".desktop"));
}

} // namespace
} // namespace harkwell
