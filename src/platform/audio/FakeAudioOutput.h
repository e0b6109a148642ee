#pragma once

// An AudioOutput without a device, for tests: the test pulls buffers through the render
// function, refuses starts, or stops the stream as a lost device would.

#include "platform/audio/AudioOutput.h"

#include <vector>

namespace harkwell::audio {

class FakeAudioOutput final : public AudioOutput {
public:
    void setRender(Render render) override;
    bool start() override;
    void pause() override;
    void stop() override;
    bool isRunning() const override;
    void setInterruptHandler(std::function<void()> handler) override;

    // Pulls one buffer as the device would; silence when nothing is set.
    void pull(std::size_t frames);
    // The stream stops by itself and the interrupt handler runs.
    void interrupt();

    bool refuseStart = false; // start() fails while set
    bool hasRender() const { return static_cast<bool>(render_); }
    int starts = 0;          // successful starts
    int pauses = 0;          // pauses of a running stream (each drops buffered audio)
    std::vector<float> left; // the last pulled buffer
    std::vector<float> right;

private:
    Render render_;
    std::function<void()> interrupted_;
    bool open_ = false;
    bool running_ = false;
};

} // namespace harkwell::audio
