/*
 * Keeps the list of present volumes and reports changes to it. Timer ticks, UDisks2 change signals
 * and eject all end in publish: drive probes run on a worker, and drivesSeen stores their result
 * in drives_ before publishing. publish joins drives_ with the listed entries that exist and are
 * not ejected, then compares the result with present_. Nothing is probed before start().
 */
#include "disc/DiscMonitor.h"

#include "disc/DiscSources.h"
#include "platform/cdda/CdDisc.h"
#include "platform/cdda/UDisks.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <system_error>

namespace harkwell {

DiscMonitor::DiscMonitor(QObject *parent)
    : DiscMonitor(QDBusConnection::systemBus(),
                  Sources{&cdda::drivesWithAudio, &disc::listedVolumes, &cdda::ejectWithCdio}, parent)
{
}

DiscMonitor::DiscMonitor(const QDBusConnection &bus, Sources sources, QObject *parent)
    : QObject(parent), sources_(std::move(sources)), udisks_(std::make_unique<cdda::UDisks>(bus))
{
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &DiscMonitor::look);
    connect(udisks_.get(), &cdda::UDisks::drivesChanged, this, &DiscMonitor::lookAtDrives);
    // drivesSeen runs when a worker probe ends, and it runs on this object's thread, so drives_ is
    // written only there.
    connect(&driveProbe_, &QFutureWatcher<PathList>::finished, this, &DiscMonitor::drivesSeen);
}

DiscMonitor::~DiscMonitor()
{
    // A probe still running finishes on its own; it holds nothing of the monitor.
    driveProbe_.disconnect(this);
}

bool DiscMonitor::usesUDisks() const { return udisks_->available(); }

void DiscMonitor::start()
{
    started_ = true;
    poll_.start();
    lookAtDrives();
}

void DiscMonitor::look()
{
    // With UDisks2 the drives are probed when it reports a change; without it, on every tick.
    if (!usesUDisks())
        lookAtDrives();
    else
        publish();
}

void DiscMonitor::lookAtDrives()
{
    // Timer ticks and UDisks2 signals that come before start() are ignored, so the first report
    // comes from start.
    if (!started_)
        return;
    // Only one probe runs at a time. A change during a probe may be missed by it, so one more
    // probe follows; several requests during one probe become a single reprobe.
    if (driveProbe_.isRunning()) {
        probeAgain_ = true;
        return;
    }
    // The lambda captures its own copy of the probe function, so the worker never touches
    // sources_. With no function there are no drives.
    driveProbe_.setFuture(QtConcurrent::run([probe = sources_.drives] { return probe ? probe() : PathList{}; }));
}

void DiscMonitor::drivesSeen()
{
    drives_ = driveProbe_.result();
    publish();
    if (probeAgain_) {
        probeAgain_ = false;
        lookAtDrives();
    }
}

void DiscMonitor::publish()
{
    PathList now = drives_;
    {
        // eject may insert into ejected_ from another thread.
        const std::lock_guard lock(ejectedMutex_);
        for (const auto &listed : sources_.listed ? sources_.listed() : PathList{}) {
            std::error_code error;
            if (!std::filesystem::exists(listed, error)) {
                ejected_.erase(listed); // gone: when it comes back it is a new arrival
                continue;
            }
            // A listed path that is also a drive is not added twice. An ejected entry stays out
            // for as long as it exists.
            if (!ejected_.contains(listed) && std::find(now.begin(), now.end(), listed) == now.end())
                now.push_back(listed);
        }
    }
    // Removals are reported before arrivals. For example, before {A, B} and now {B, C} gives
    // removed A, then arrived C.
    const PathList before = std::exchange(present_, now);
    for (const auto &old : before) {
        if (std::find(now.begin(), now.end(), old) == now.end())
            emit removed(QString::fromStdString(old.string()));
    }
    for (const auto &url : now) {
        if (std::find(before.begin(), before.end(), url) == before.end())
            emit arrived(QString::fromStdString(url.string()));
    }
}

bool DiscMonitor::eject(const std::filesystem::path &url)
{
    const bool listed = [&] {
        const auto entries = sources_.listed ? sources_.listed() : PathList{};
        return std::find(entries.begin(), entries.end(), url) != entries.end();
    }();
    // A listed entry is ejected only by hiding it; nothing on disk is touched.
    if (listed) {
        {
            const std::lock_guard lock(ejectedMutex_);
            ejected_.insert(url);
        }
        // The call is queued, so publish runs on this object's thread even when eject was called
        // elsewhere.
        QMetaObject::invokeMethod(this, &DiscMonitor::publish, Qt::QueuedConnection);
        return true;
    }
    // libcdio is tried only when UDisks2 fails.
    const bool done = udisks_->eject(url) || (sources_.ejectDrive && sources_.ejectDrive(url));
    if (done)
        QMetaObject::invokeMethod(this, &DiscMonitor::lookAtDrives, Qt::QueuedConnection);
    return done;
}

} // namespace harkwell
