#pragma once

// The system's output volume: the volume of the default output device itself. The player
// always plays at full level; the deck's volume knob turns this one.

#include "platform/audio/OutputVolume.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace harkwell {

// The value a requested volume is set to: clamped to 0 ... 1, and 0 for a value that is not
// a number.
float settableVolume(double requested);

class SystemVolume {
public:
    explicit SystemVolume(std::unique_ptr<audio::OutputVolume> device);

    // The default output device's volume from 0 to 1 (a louder setting reads as 1); nothing
    // when there is no device or the volume cannot be read.
    std::optional<double> level() const;

    // Sets the default output device's volume (every channel) to settableVolume(value).
    // Failures are not reported.
    void set(double value);

    // Calls `callback` whenever the current default output device's volume changes; each
    // device gets one listener over the life of this object.
    void follow(const std::function<void()> &callback);

    // Follows the current default output device and every later one, and calls `callback`
    // also when the default output device changes.
    void watch(const std::function<void()> &callback);

private:
    std::unique_ptr<audio::OutputVolume> device_;
    std::set<audio::DeviceId> followed_;
};

} // namespace harkwell
