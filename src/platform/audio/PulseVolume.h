#pragma once

// OutputVolume on libpulse. A threaded main loop talks to the server; every question waits
// for its answer (a local round trip, at most a second), and the server's change events are
// posted to the main thread before any listener runs. A lost connection (the server restarted
// or is not there yet) is tried again every half second; once back, the listeners hear of any
// change of the default device or its volume.

#include "platform/audio/OutputVolume.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_operation;

namespace harkwell::audio {

class PulseVolume final : public OutputVolume {
public:
    PulseVolume();
    ~PulseVolume() override;
    PulseVolume(const PulseVolume &) = delete;
    PulseVolume &operator=(const PulseVolume &) = delete;

    std::optional<DeviceId> defaultDevice() override;
    std::optional<double> volume(DeviceId device) override;
    void setVolume(DeviceId device, double ratio) override;
    void listenToVolume(DeviceId device, std::function<void()> changed) override;
    void listenToDefaultDevice(std::function<void()> changed) override;

    // Called by the server's thread; public for the C callbacks only.
    void serverEvent(unsigned facility, unsigned type, std::uint32_t index);
    void stateChanged(pa_context *context);
    void signal();

private:
    bool connect();
    void reconnect();
    void connected();
    bool ready() const;
    // Waits with the loop locked while `pending` holds, at most a second.
    void waitWhile(const std::function<bool()> &pending);
    // Runs one operation with the loop locked and waits until it is done; false when there
    // was no connection or the operation could not be sent.
    bool await(pa_operation *operation);
    std::optional<std::string> defaultSinkName();
    void defaultMaybeChanged();
    void volumeMaybeChanged(DeviceId device);

    pa_threaded_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr;
    QObject mainThread_; // the queued calls to the main thread go through it
    QTimer retry_;       // on the main thread: the next attempt to connect
    int reconnects_ = 0; // connections made so far

    std::map<DeviceId, std::vector<std::function<void()>>> volumeListeners_;
    std::vector<std::function<void()>> defaultListeners_;
    std::optional<DeviceId> lastDefault_;
    std::map<DeviceId, std::optional<double>> lastVolume_;
};

} // namespace harkwell::audio
