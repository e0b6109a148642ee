#pragma once

// The volume of the sound server's default output device: read, set and followed.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace harkwell::audio {

using DeviceId = std::uint32_t;

class OutputVolume {
public:
    virtual ~OutputVolume() = default;

    // The current default output device; nothing when there is none or no server.
    virtual std::optional<DeviceId> defaultDevice() = 0;

    // The device's volume as a ratio of its normal level (1 = 100 %; servers allow more);
    // the loudest channel counts. Nothing when it cannot be read.
    virtual std::optional<double> volume(DeviceId device) = 0;

    // Sets every channel of the device to the ratio. Failures are ignored.
    virtual void setVolume(DeviceId device, double ratio) = 0;

    // Calls `changed` on the main thread after each change of the device's volume. Listeners
    // stay for the life of this object.
    virtual void listenToVolume(DeviceId device, std::function<void()> changed) = 0;

    // Calls `changed` on the main thread after each change of the default output device.
    virtual void listenToDefaultDevice(std::function<void()> changed) = 0;
};

// The default sink of the PulseAudio server (PipeWire's pulse server too) of this session.
std::unique_ptr<OutputVolume> makePulseVolume();

} // namespace harkwell::audio
