#pragma once

// ALSA and JACK print their complaints on standard error: every card they cannot find and every
// sound server that is not running, dozens of lines each time PortAudio lists the devices. Their
// messages go to the log instead, and those of one probe (listing the devices, opening a stream)
// become one line.

#include <string>

namespace harkwell::audio {

// Installs the handlers of ALSA and JACK; once is enough, more calls do nothing.
void routeDeviceMessagesToLog();

// While one lives, the messages of ALSA and JACK are gathered; when it ends they are logged as
// one line that says what was being done, or dropped when that is empty (a probe repeated while
// a device is away). Messages outside a probe are logged one by one.
class DeviceProbe {
public:
    explicit DeviceProbe(std::string what);
    ~DeviceProbe();
    DeviceProbe(const DeviceProbe &) = delete;
    DeviceProbe &operator=(const DeviceProbe &) = delete;
};

} // namespace harkwell::audio
