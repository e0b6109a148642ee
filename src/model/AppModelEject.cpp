// Eject: the drive is freed and the system asked to take the disc out, retrying while it is
// busy. The unload itself comes with the system's news that the volume went.

#include "model/AppModel.h"

#include "disc/DiscAudio.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <thread>

namespace harkwell {

namespace {

constexpr int kEjectAttempts = 3;
constexpr const char *kBusy = "The disc is busy and could not be ejected.";

} // namespace

void AppModel::eject()
{
    if (!disc_.volume || !disc_.audio || !parts_.ejectDisc)
        return;
    send(Handover::MacPause{});
    disc_.audio->stopped.store(true);

    const QPointer<AppModel> self(this);
    std::shared_ptr<DiscAudio> cache = disc_.audio;
    [[maybe_unused]] auto attempts = QtConcurrent::run([self, cache, url = disc_.volume->url, eject = parts_.ejectDisc,
                                                        first = parts_.ejectFirstWait, retry = parts_.ejectRetryWait] {
        std::this_thread::sleep_for(first);
        for (int attempt = 1; attempt <= kEjectAttempts; ++attempt) {
            if (eject(url))
                return;
            if (attempt < kEjectAttempts)
                std::this_thread::sleep_for(retry);
        }
        // Back on the main thread; `self` is only looked at there.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, cache] {
            if (self)
                self->ejectFailed(cache);
        });
    });
}

void AppModel::ejectFailed(const std::shared_ptr<DiscAudio> &cache)
{
    setNotice(std::string(kBusy));
    // Only the cache of the disc that stayed in goes on reading; a disc taken out and put back
    // meanwhile has a cache of its own.
    if (disc_.audio && disc_.audio == cache)
        disc_.audio->startReading();
}

} // namespace harkwell
