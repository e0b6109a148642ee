#pragma once

// Helpers for the tests that run against the harness's pulseaudio server and its null sinks.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>
#include <vector>

namespace harkwell::test {

// Runs a command to its end and gives its standard output.
inline QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(20'000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The per-channel volumes of a sink in percent, as pactl shows them.
inline std::vector<int> sinkPercents(const QString &sink)
{
    const QString text = runTool("pactl", {"get-sink-volume", sink});
    std::vector<int> percents;
    static const QRegularExpression percent(R"(/\s*(\d+)%)");
    for (auto match = percent.globalMatch(text); match.hasNext();)
        percents.push_back(match.next().captured(1).toInt());
    return percents;
}

// Runs the event loop until the condition holds or the time is up; gives the condition.
inline bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds limit = std::chrono::seconds(15))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A pulseaudio server of the test's own with one null sink, for tests that take a server
// away; the harness's server is shared and stays. Stopped when the object goes away.
class PrivateSoundServer {
public:
    explicit PrivateSoundServer(const QString &folder) : folder_(folder)
    {
        QDir().mkpath(folder_);
        QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile config(folder_ + "/server.pa");
        config.open(QIODevice::WriteOnly);
        config.write(QString("load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                             "load-module module-null-sink sink_name=harkwell_private\n")
                         .arg(socket())
                         .toUtf8());
        config.close();
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", folder_);
        environment.insert("HOME", folder_);
        // On the test bus the harness's server holds the one server name; a second server
        // that finds it taken would quit.
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        process_.setProcessEnvironment(environment);
        process_.start("pulseaudio", {"--system=false", "--daemonize=no", "--disallow-exit", "--exit-idle-time=-1",
                                      "--use-pid-file=false", "-n", "-F", folder_ + "/server.pa",
                                      "--log-target=file:" + folder_ + "/server.log"});
        process_.waitForStarted(10'000);
        waitFor([this] { return QFile::exists(socket()); });
    }
    ~PrivateSoundServer() { stop(); }
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    QString socket() const { return folder_ + "/native"; }
    QString address() const { return "unix:" + socket(); }
    bool running() { return process_.state() == QProcess::Running && QFile::exists(socket()); }

    // Freezes the server as a hung one would be, and lets it go on.
    void freeze() { ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP); }
    void thaw() { ::kill(static_cast<pid_t>(process_.processId()), SIGCONT); }

    void stop()
    {
        thaw();
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.kill();
        process_.waitForFinished(10'000);
    }

private:
    QString folder_;
    QProcess process_;
};

} // namespace harkwell::test
