#pragma once

// Helpers for the tests that run against the harness's pulseaudio server and its null sinks.

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace harkwell::testing {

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

} // namespace harkwell::testing
