#pragma once

// The sound output: one stream of 32-bit float stereo at 44,100 Hz on the default output
// device, filled by a render function on the device's real-time thread.

#include <cstddef>
#include <functional>
#include <memory>

namespace harkwell::audio {

// Fills `frames` frames of the left and right buffers. Runs on the real-time audio thread:
// it must not lock, allocate, wait or do any input or output.
using Render = std::function<void(float *left, float *right, std::size_t frames)>;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // What the stream plays. Replaced only while the stream is stopped, so the audio thread
    // never sees it change; empty plays silence.
    virtual void setRender(Render render) = 0;

    // Opens the current default output device when the stream is not open, then starts it.
    // False when no device can be opened or started.
    virtual bool start() = 0;

    // Stops at once and drops what the device still holds, so that the next start plays
    // from wherever the render function is then.
    virtual void pause() = 0;

    // Stops and closes the device.
    virtual void stop() = 0;

    virtual bool isRunning() const = 0;

    // Called on the main thread when a running stream stopped on its own (the device went
    // away, the sound server restarted). The stream is closed by then; start() opens the
    // default device anew.
    virtual void setInterruptHandler(std::function<void()> handler) = 0;
};

// The stream on PortAudio's default output device, about 50 ms of latency.
std::unique_ptr<AudioOutput> makeDefaultOutput();

} // namespace harkwell::audio
