#pragma once

// Which audio-CD volumes are there, and news when one arrives or goes: drives holding an audio
// CD (UDisks2 tells of media changes when it is on the bus; otherwise the drives are polled
// through libcdio every 2 s), then the folders and images listed in HARKWELL_VOLUMES, present
// while they exist. Also the eject primitive. Lives on the main thread; drive probes run on a
// worker, so the window never waits for a drive.

#include <QDBusConnection>
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace harkwell {

namespace cdda {
class UDisks;
}

class DiscMonitor : public QObject {
    Q_OBJECT
public:
    using PathList = std::vector<std::filesystem::path>;
    struct Sources {
        std::function<PathList()> drives;                              // blocking probe; runs on a worker thread
        std::function<PathList()> listed;                              // the listed folders and images, present or not
        std::function<bool(const std::filesystem::path &)> ejectDrive; // the fallback when UDisks2 fails
    };

    // The system bus, libcdio and HARKWELL_VOLUMES.
    explicit DiscMonitor(QObject *parent = nullptr);
    DiscMonitor(const QDBusConnection &bus, Sources sources, QObject *parent = nullptr);
    ~DiscMonitor() override;

    // The first look: every volume already there is reported as arrived.
    void start();
    // Volumes there at the last look, drives first.
    const PathList &present() const { return present_; }
    bool usesUDisks() const;

    // Takes a disc out: a drive's tray opens (UDisks2 Drive.Eject, else libcdio); a listed
    // folder or image counts as gone until it disappears and comes back. False when refused.
    // Blocks while the drive works; safe to call from any thread (the eject task runs off the
    // main thread).
    bool eject(const std::filesystem::path &url);

    static constexpr int kPollMs = 2'000;

signals:
    void arrived(const QString &url);
    void removed(const QString &url);

private:
    void look();
    void lookAtDrives();
    void drivesSeen();
    void publish();

    Sources sources_;
    std::unique_ptr<cdda::UDisks> udisks_;
    QTimer poll_;
    QFutureWatcher<PathList> driveProbe_;
    bool probeAgain_ = false;
    PathList drives_;
    PathList present_;
    bool started_ = false;

    mutable std::mutex ejectedMutex_;
    std::set<std::filesystem::path> ejected_; // listed entries taken out, until they vanish
};

} // namespace harkwell
