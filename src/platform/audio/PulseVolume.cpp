#include "platform/audio/PulseVolume.h"

#include "common/Trace.h"

#include <QMetaObject>
#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace harkwell::audio {

namespace {

// How long the main thread waits for the server to connect or to answer: a local server
// answers in well under a millisecond, and a hung one must not freeze the window.
constexpr pa_usec_t kAnswerLimit = 1'000'000;
// How often a lost connection is tried again; a restarting server is back within a second or two.
constexpr std::chrono::milliseconds kRetryInterval{500};

// The state one question shares with its answer on the server's thread.
struct SinkAnswer {
    PulseVolume *owner = nullptr;
    bool found = false;
    DeviceId index = 0;
    pa_cvolume volume{};
};

struct ServerAnswer {
    PulseVolume *owner = nullptr;
    std::optional<std::string> defaultSink;
};

void onContextState(pa_context *context, void *self) { static_cast<PulseVolume *>(self)->stateChanged(context); }

void onSinkInfo(pa_context *, const pa_sink_info *info, int eol, void *data)
{
    auto *answer = static_cast<SinkAnswer *>(data);
    if (eol == 0 && info) {
        answer->found = true;
        answer->index = info->index;
        answer->volume = info->volume;
    }
    if (eol != 0)
        answer->owner->signal();
}

void onServerInfo(pa_context *, const pa_server_info *info, void *data)
{
    auto *answer = static_cast<ServerAnswer *>(data);
    if (info && info->default_sink_name)
        answer->defaultSink = info->default_sink_name;
    answer->owner->signal();
}

void onSuccess(pa_context *, int, void *self) { static_cast<PulseVolume *>(self)->signal(); }

void onTimeout(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self)
{
    static_cast<PulseVolume *>(self)->signal();
}

void onEvent(pa_context *, pa_subscription_event_type_t type, std::uint32_t index, void *self)
{
    static_cast<PulseVolume *>(self)->serverEvent(type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK,
                                                  type & PA_SUBSCRIPTION_EVENT_TYPE_MASK, index);
}

// Holds the loop's lock for one scope.
class Locked {
public:
    explicit Locked(pa_threaded_mainloop *loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~Locked() { pa_threaded_mainloop_unlock(loop_); }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;

private:
    pa_threaded_mainloop *loop_;
};

} // namespace

PulseVolume::PulseVolume()
{
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryInterval);
    QObject::connect(&retry_, &QTimer::timeout, &mainThread_, [this] { reconnect(); });
    loop_ = pa_threaded_mainloop_new();
    if (!loop_)
        return;
    if (pa_threaded_mainloop_start(loop_) < 0) {
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
        return;
    }
    Locked lock(loop_);
    if (!connect()) {
        retry_.start();
        return;
    }
    // At start the first answers are waited for; a server that comes later is found by the retries.
    waitWhile([this] {
        const pa_context_state_t state = pa_context_get_state(context_);
        return state != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state);
    });
    if (!ready())
        trace("volume: cannot connect to the sound server; trying again");
}

// With the loop locked: a new connection in place of a failed one; its state changes arrive in
// stateChanged().
bool PulseVolume::connect()
{
    if (context_) {
        // The old connection says nothing more, not even that it ends.
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_set_subscribe_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Harkwell");
    if (!context_)
        return false;
    pa_context_set_state_callback(context_, onContextState, this);
    pa_context_set_subscribe_callback(context_, onEvent, this);
    return pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
}

// On the server's thread, with the loop locked. A connection that becomes ready subscribes to
// the server's events; one that fails is tried again later. Either way the main thread hears of
// it, so that what it shows follows the server that is there now.
void PulseVolume::stateChanged(pa_context *context)
{
    signal();
    if (context != context_)
        return;
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) {
        pa_operation *operation = pa_context_subscribe(
            context, static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER),
            nullptr, nullptr);
        if (operation)
            pa_operation_unref(operation);
        QMetaObject::invokeMethod(
            &mainThread_, [this] { connected(); }, Qt::QueuedConnection);
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        QMetaObject::invokeMethod(
            &mainThread_, [this] { retry_.start(); }, Qt::QueuedConnection);
    }
}

void PulseVolume::reconnect()
{
    if (!loop_)
        return;
    bool started = false;
    {
        Locked lock(loop_);
        if (context_ && PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)))
            return; // connected, or still connecting
        started = connect();
    }
    if (!started)
        retry_.start();
}

// After a new connection (the server restarted): the default device and its volume may be other
// than before.
void PulseVolume::connected()
{
    if (reconnects_++ > 0)
        trace("volume: connected to the sound server again");
    defaultMaybeChanged();
    std::vector<DeviceId> devices;
    for (const auto &[device, listeners] : volumeListeners_)
        devices.push_back(device);
    for (const DeviceId device : devices)
        volumeMaybeChanged(device);
}

PulseVolume::~PulseVolume()
{
    // Stop the server's thread first, so no callback can reach a half-destroyed object.
    if (loop_)
        pa_threaded_mainloop_stop(loop_);
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    if (loop_)
        pa_threaded_mainloop_free(loop_);
}

void PulseVolume::signal() { pa_threaded_mainloop_signal(loop_, 0); }

bool PulseVolume::ready() const { return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY; }

void PulseVolume::waitWhile(const std::function<bool()> &pending)
{
    const pa_usec_t deadline = pa_rtclock_now() + kAnswerLimit;
    pa_time_event *timer = pa_context_rttime_new(context_, deadline, onTimeout, this);
    while (pending() && pa_rtclock_now() < deadline)
        pa_threaded_mainloop_wait(loop_);
    if (timer)
        pa_threaded_mainloop_get_api(loop_)->time_free(timer);
}

bool PulseVolume::await(pa_operation *operation)
{
    if (!operation)
        return false;
    waitWhile([&] { return pa_operation_get_state(operation) == PA_OPERATION_RUNNING && ready(); });
    if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        trace("volume: the sound server did not answer");
        pa_operation_cancel(operation);
    }
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return done;
}

std::optional<std::string> PulseVolume::defaultSinkName()
{
    ServerAnswer answer{this, {}};
    if (!await(pa_context_get_server_info(context_, onServerInfo, &answer)))
        return std::nullopt;
    return answer.defaultSink;
}

std::optional<DeviceId> PulseVolume::defaultDevice()
{
    if (!loop_)
        return std::nullopt;
    Locked lock(loop_);
    if (!ready())
        return std::nullopt;
    const auto name = defaultSinkName();
    if (!name)
        return std::nullopt;
    SinkAnswer answer{this, false, 0, {}};
    if (!await(pa_context_get_sink_info_by_name(context_, name->c_str(), onSinkInfo, &answer)) || !answer.found)
        return std::nullopt;
    return answer.index;
}

std::optional<double> PulseVolume::volume(DeviceId device)
{
    if (!loop_)
        return std::nullopt;
    Locked lock(loop_);
    if (!ready())
        return std::nullopt;
    SinkAnswer answer{this, false, 0, {}};
    if (!await(pa_context_get_sink_info_by_index(context_, device, onSinkInfo, &answer)) || !answer.found ||
        !pa_cvolume_valid(&answer.volume))
        return std::nullopt;
    return static_cast<double>(pa_cvolume_max(&answer.volume)) / PA_VOLUME_NORM;
}

void PulseVolume::setVolume(DeviceId device, double ratio)
{
    if (!loop_ || !std::isfinite(ratio))
        return;
    Locked lock(loop_);
    if (!ready())
        return;
    SinkAnswer answer{this, false, 0, {}};
    if (!await(pa_context_get_sink_info_by_index(context_, device, onSinkInfo, &answer)) || !answer.found ||
        answer.volume.channels == 0)
        return;
    const double raw =
        std::clamp(std::round(std::max(ratio, 0.0) * PA_VOLUME_NORM), 0.0, static_cast<double>(PA_VOLUME_MAX));
    pa_cvolume volume{};
    pa_cvolume_set(&volume, answer.volume.channels, static_cast<pa_volume_t>(raw));
    await(pa_context_set_sink_volume_by_index(context_, device, &volume, onSuccess, this));
}

void PulseVolume::listenToVolume(DeviceId device, std::function<void()> changed)
{
    if (!lastVolume_.contains(device))
        lastVolume_[device] = volume(device);
    volumeListeners_[device].push_back(std::move(changed));
}

void PulseVolume::listenToDefaultDevice(std::function<void()> changed)
{
    if (defaultListeners_.empty())
        lastDefault_ = defaultDevice();
    defaultListeners_.push_back(std::move(changed));
}

// On the server's thread, with the loop locked: only hand the event over to the main thread,
// which may ask the server again without deadlocking this thread.
void PulseVolume::serverEvent(unsigned facility, unsigned type, std::uint32_t index)
{
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        QMetaObject::invokeMethod(
            &mainThread_, [this] { defaultMaybeChanged(); }, Qt::QueuedConnection);
        return;
    }
    if (facility == PA_SUBSCRIPTION_EVENT_SINK && type == PA_SUBSCRIPTION_EVENT_CHANGE)
        QMetaObject::invokeMethod(
            &mainThread_, [this, index] { volumeMaybeChanged(index); }, Qt::QueuedConnection);
}

// The server reports every change of its settings; only a new default sink counts here.
void PulseVolume::defaultMaybeChanged()
{
    if (defaultListeners_.empty())
        return;
    const auto current = defaultDevice();
    if (current == lastDefault_)
        return;
    lastDefault_ = current;
    const auto calls = defaultListeners_;
    for (const auto &listener : calls)
        listener();
}

// A sink also reports changes of its state (running, idle); only a new volume counts here.
void PulseVolume::volumeMaybeChanged(DeviceId device)
{
    const auto listeners = volumeListeners_.find(device);
    if (listeners == volumeListeners_.end())
        return;
    const auto current = volume(device);
    auto &last = lastVolume_[device];
    if (current == last)
        return;
    last = current;
    // A listener may add listeners; run over a copy.
    const auto calls = listeners->second;
    for (const auto &listener : calls)
        listener();
}

std::unique_ptr<OutputVolume> makePulseVolume() { return std::make_unique<PulseVolume>(); }

} // namespace harkwell::audio
