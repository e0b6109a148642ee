// Eject: the drive is freed and the system asked to take the disc out, retrying while it is
// busy. The unload itself comes with the system's news that the volume went.

#include "model/AppModel.h"

#include "common/StopWait.h"
#include "disc/DiscAudio.h"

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
    disc_.audio->stopReading();

    // One series of attempts at a time: a request while one runs is being served already.
    if (ejecting_.running.load())
        return;
    ejecting_.running.store(true);
    // The thread is joined before the model goes, so `this` and the parts outlive it; the
    // model's destruction cuts its waits short.
    ejecting_.thread =
        std::jthread([this, cache = std::weak_ptr(disc_.audio), url = disc_.volume->url, eject = parts_.ejectDisc,
                      first = parts_.ejectFirstWait, retry = parts_.ejectRetryWait](std::stop_token stop) {
            bool ejected = false;
            bool waited = waitUnlessStopped(stop, first);
            for (int attempt = 1; waited && !ejected && attempt <= kEjectAttempts; ++attempt) {
                ejected = eject(url);
                if (!ejected && attempt < kEjectAttempts)
                    waited = waitUnlessStopped(stop, retry);
            }
            if (!ejected && waited)
                QMetaObject::invokeMethod(
                    this, [this, cache] { ejectFailed(cache); }, Qt::QueuedConnection);
            ejecting_.running.store(false);
        });
}

void AppModel::ejectFailed(const std::weak_ptr<DiscAudio> &cache)
{
    setNotice(std::string(kBusy));
    // Only the cache of the disc that stayed in goes on reading; a disc taken out and put back
    // meanwhile has a cache of its own.
    if (disc_.audio && disc_.audio == cache.lock())
        disc_.audio->startReading();
}

} // namespace harkwell
