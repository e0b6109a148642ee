// The event entry: every play, pause, disc and phone event goes through the handover machine,
// and the model carries out the effects it answers with.

#include "model/AppModel.h"

#include "common/Overloaded.h"
#include "common/Trace.h"
#include "disc/DiscAudio.h"
#include "model/Playback.h"
#include "model/PlaybackRules.h"

namespace harkwell {

namespace {

constexpr const char *kAwakeReason = "Playing the disc on a phone";

} // namespace

Handover::Effects AppModel::handleInPlace(const Handover::Event &event)
{
    // The machine is edited in place, so handoverChanged is sent for every event, even one that
    // changes nothing.
    Handover::Effects effects = link_.handover.handle(event);
    emit handoverChanged();
    return effects;
}

void AppModel::send(const Handover::Event &event, std::optional<std::int64_t> position)
{
    // Taken before the event: if the machine moves the listening, the frame it was at is where the
    // other side picks up unless a position is given.
    const std::int64_t live = liveFrame();
    const Handover::State old = link_.handover.state;
    const Handover::Effects effects = handleInPlace(event);

    carryOut(effects);
    followState(position, live);

    const bool startMac = std::any_of(effects.begin(), effects.end(), [](const Handover::Effect &e) {
        return std::holds_alternative<Handover::StartMac>(e);
    });
    // The Mac starts only after the effects and the state are followed; if the output refuses, the
    // machine hears a MacPause whose effects are dropped, and playing is cleared because
    // followState may have set it.
    if (startMac && !parts_.player->play()) {
        // The output cannot start: the machine hears a pause and its effects are not carried out.
        handleInPlace(Handover::MacPause{});
        setPlaying(false);
    }

    // An event that leaves the state as it was traces nothing, opens no session, saves nothing and
    // leaves now playing alone; so does a start the output refused, since the pause undoes it.
    if (link_.handover.state == old)
        return;
    trace("handover: " + toString(event) + " \u2192 " + toString(link_.handover.state));
    if (disc_.volume && !std::holds_alternative<Handover::NoDisc>(link_.handover.state)) {
        if (audible())
            setEnded(false);
        // A session opens on the first audible state of a disc and stays open through later
        // pauses.
        if (audible() && !listening_.sessionID)
            openSession();
        persist();
    }
    updateNowPlaying();
}

void AppModel::carryOut(const Handover::Effects &effects)
{
    for (const Handover::Effect &effect : effects) {
        std::visit(Overloaded{
                       [this](const Handover::StopMac &) { parts_.player->pause(); },
                       [this](const Handover::CutStreams &) {
                           // The epoch bump and the cleared start frame are atomics the phone
                           // server's thread reads, which is how it learns to stop serving the old
                           // streams.
                           parts_.phone->streams().epoch.fetch_add(1);
                           parts_.phone->streams().activeFrom.store(-1);
                       },
                       [this](const Handover::KeepAwake &k) {
                           // Only one hold exists: a repeated request to keep awake keeps the
                           // first hold, and turning it off drops it.
                           if (!k.on)
                               link_.awake.reset();
                           else if (!link_.awake)
                               link_.awake = parts_.keepAwake->hold(kAwakeReason);
                       },
                       [](const Handover::StartMac &) {},
                   },
                   effect);
    }
}

void AppModel::followState(std::optional<std::int64_t> position, std::int64_t live)
{
    std::visit(Overloaded{
                   [&](const Handover::Mac &mac) {
                       // A phone record still present means the listening has just come back to
                       // the Mac, so the playhead goes to the given position or the live frame.
                       if (link_.remote) {
                           setRemote(std::nullopt);
                           moveHere(position.value_or(live));
                       }
                       setPlaying(mac.playing);
                   },
                   [&](const Handover::NoDisc &) {
                       setRemote(std::nullopt);
                       setPlaying(false);
                   },
                   [&](const Handover::Device &device) {
                       setPlaying(false);
                       // A new record is made only for a phone that did not hold the listening
                       // before; the same phone keeps its record and its position.
                       if (!link_.remote || link_.remote->id != device.id) {
                           std::int64_t start = position.value_or(live);
                           if (disc_.volume)
                               start = clampToDisc(start, disc_.volume->totalFrames());
                           const TimePoint now = parts_.now();
                           setRemote(RemoteListener{device.id, device.name, start, false, now, now});
                           parts_.phone->streams().remoteFrame.store(start);
                       }
                       // editRemote always announces, so the flag is written only when it really
                       // differs.
                       if (link_.remote->playing != device.playing)
                           editRemote([&](RemoteListener &r) { r.playing = device.playing; });
                   },
               },
               link_.handover.state);
}

} // namespace harkwell
