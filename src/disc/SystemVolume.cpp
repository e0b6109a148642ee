/*
 * Reads and sets the default output device's volume through an OutputVolume and registers change
 * listeners. Listeners are remembered per device, so no device gets a second one.
 */
#include "disc/SystemVolume.h"

#include <algorithm>
#include <cmath>

namespace harkwell {

float settableVolume(double requested)
{
    // std::clamp would return a NaN unchanged, so NaN is caught first.
    if (std::isnan(requested))
        return 0.0f;
    return static_cast<float>(std::clamp(requested, 0.0, 1.0));
}

SystemVolume::SystemVolume(std::unique_ptr<audio::OutputVolume> device) : device_(std::move(device)) {}

std::optional<double> SystemVolume::level() const
{
    const auto id = device_->defaultDevice();
    if (!id)
        return std::nullopt;
    const auto volume = device_->volume(*id);
    if (!volume)
        return std::nullopt;
    return std::clamp(*volume, 0.0, 1.0);
}

void SystemVolume::set(double value)
{
    const auto id = device_->defaultDevice();
    // A device whose volume cannot be read is not set.
    if (!id || !device_->volume(*id))
        return;
    device_->setVolume(*id, settableVolume(value));
}

void SystemVolume::follow(const std::function<void()> &callback)
{
    const auto id = device_->defaultDevice();
    if (!id || !device_->volume(*id))
        return;
    // A device already followed keeps its first listener; a callback passed later is not added for
    // it.
    if (!followed_.insert(*id).second)
        return;
    device_->listenToVolume(*id, callback);
}

void SystemVolume::watch(const std::function<void()> &callback)
{
    // On each change of default device, the new device is followed (nothing happens if it already
    // was), then the callback runs.
    device_->listenToDefaultDevice([this, callback] {
        follow(callback);
        callback();
    });
    // Also follows the device that is default right now.
    follow(callback);
}

} // namespace harkwell
