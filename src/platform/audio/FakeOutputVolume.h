#pragma once

// An OutputVolume without a server, for tests: devices with their volumes, a default device
// the test switches, and a count of the listeners each device got.

#include "platform/audio/OutputVolume.h"

#include <map>
#include <vector>

namespace harkwell::audio {

class FakeOutputVolume final : public OutputVolume {
public:
    std::optional<DeviceId> defaultDevice() override;
    std::optional<double> volume(DeviceId device) override;
    void setVolume(DeviceId device, double ratio) override;
    void listenToVolume(DeviceId device, std::function<void()> changed) override;
    void listenToDefaultDevice(std::function<void()> changed) override;

    // Makes the device the default and tells the listeners, as the server would.
    void switchDefault(std::optional<DeviceId> device);
    // Changes a device's volume from outside and tells its listeners.
    void changeVolume(DeviceId device, double ratio);
    std::size_t listenerCount(DeviceId device) const;

    std::map<DeviceId, std::optional<double>> volumes; // nothing: the volume cannot be read
    std::optional<DeviceId> defaultId;
    std::vector<std::pair<DeviceId, double>> writes;

private:
    std::map<DeviceId, std::vector<std::function<void()>>> volumeListeners_;
    std::vector<std::function<void()>> defaultListeners_;
};

} // namespace harkwell::audio
