// The event entry: every play, pause, disc and phone event goes through the handover machine,
// and the model carries out the effects it answers with.

#include "model/AppModel.h"

#include "common/Trace.h"
#include "disc/DiscAudio.h"
#include "model/Playback.h"
#include "model/PlaybackRules.h"

namespace harkwell {

namespace {

constexpr const char *kAwakeReason = "Playing the disc on a phone";

template <class... F> struct Overloaded : F... {
    using F::operator()...;
};

} // namespace

Handover::Effects AppModel::handleInPlace(const Handover::Event &event)
{
    Handover::Effects effects = handover_.handle(event);
    emit handoverChanged();
    return effects;
}

void AppModel::send(const Handover::Event &event, std::optional<std::int64_t> position)
{
    const std::int64_t live = liveFrame();
    const Handover::State old = handover_.state;
    const Handover::Effects effects = handleInPlace(event);

    carryOut(effects);
    followState(position, live);

    const bool startMac = std::any_of(effects.begin(), effects.end(), [](const Handover::Effect &e) {
        return std::holds_alternative<Handover::StartMac>(e);
    });
    if (startMac && !player_->play()) {
        // The output cannot start: the machine hears a pause and its effects are not carried out.
        handleInPlace(Handover::MacPause{});
        setPlaying(false);
    }

    if (handover_.state == old)
        return;
    trace("handover: " + toString(event) + " \u2192 " + toString(handover_.state));
    if (volume_ && !std::holds_alternative<Handover::NoDisc>(handover_.state)) {
        if (audible())
            setEnded(false);
        if (audible() && !sessionID_)
            openSession();
        persist();
    }
    updateNowPlaying();
}

void AppModel::carryOut(const Handover::Effects &effects)
{
    for (const Handover::Effect &effect : effects) {
        std::visit(Overloaded{
                       [this](const Handover::StopMac &) { player_->pause(); },
                       [this](const Handover::CutStreams &) {
                           phone_->streams().epoch.fetch_add(1);
                           phone_->streams().activeFrom.store(-1);
                       },
                       [this](const Handover::KeepAwake &k) {
                           if (!k.on)
                               awake_.reset();
                           else if (!awake_)
                               awake_ = keepAwake_->hold(kAwakeReason);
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
                       if (remote_) {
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
                       if (!remote_ || remote_->id != device.id) {
                           std::int64_t start = position.value_or(live);
                           if (volume_)
                               start = clampToDisc(start, volume_->totalFrames());
                           const TimePoint now = now_();
                           setRemote(RemoteListener{device.id, device.name, start, false, now, now});
                           phone_->streams().remoteFrame.store(start);
                       }
                       if (remote_->playing != device.playing)
                           editRemote([&](RemoteListener &r) { r.playing = device.playing; });
                   },
               },
               handover_.state);
}

} // namespace harkwell
