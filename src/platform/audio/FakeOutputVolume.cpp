/*
 * Stands in for the sound server with plain maps that the test reads and writes. switchDefault and
 * changeVolume change the state and then call the stored listeners, as server events would. Every
 * setVolume is recorded in writes, even when it changes nothing.
 */
#include "platform/audio/FakeOutputVolume.h"

namespace harkwell::audio {

std::optional<DeviceId> FakeOutputVolume::defaultDevice() { return defaultId; }

std::optional<double> FakeOutputVolume::volume(DeviceId device)
{
    const auto found = volumes.find(device);
    // An unknown device and one whose volume is unreadable both give nothing.
    return found == volumes.end() ? std::nullopt : found->second;
}

void FakeOutputVolume::setVolume(DeviceId device, double ratio)
{
    writes.emplace_back(device, ratio);
    // The contains check comes first because operator[] would otherwise insert the device. Only a
    // known device with a readable volume takes the new value.
    if (volumes.contains(device) && volumes[device])
        volumes[device] = ratio;
}

void FakeOutputVolume::listenToVolume(DeviceId device, std::function<void()> changed)
{
    volumeListeners_[device].push_back(std::move(changed));
}

void FakeOutputVolume::listenToDefaultDevice(std::function<void()> changed)
{
    defaultListeners_.push_back(std::move(changed));
}

void FakeOutputVolume::switchDefault(std::optional<DeviceId> device)
{
    defaultId = device;
    // The listeners are called from a copy, so a listener that registers another one does not
    // disturb the loop.
    const auto calls = defaultListeners_;
    for (const auto &listener : calls)
        listener();
}

void FakeOutputVolume::changeVolume(DeviceId device, double ratio)
{
    // Unlike setVolume, this adds the device when it is unknown.
    volumes[device] = ratio;
    // operator[] creates an empty listener list for a device nobody listens to, so the loop simply
    // calls nothing.
    const auto calls = volumeListeners_[device];
    for (const auto &listener : calls)
        listener();
}

std::size_t FakeOutputVolume::listenerCount(DeviceId device) const
{
    const auto found = volumeListeners_.find(device);
    // A device that never got a listener counts 0.
    return found == volumeListeners_.end() ? 0 : found->second.size();
}

} // namespace harkwell::audio
