/*
 * Mimics the AudioOutput state changes in memory, with open and running flags and counters for the
 * test. pull plays the device's role by calling the render function, and interrupt plays a lost
 * device.
 */
#include "platform/audio/FakeAudioOutput.h"

#include <algorithm>

namespace harkwell::audio {

void FakeAudioOutput::setRender(Render render)
{
    // Replacing the render function while running pauses first, as the real output does, so the
    // change also counts as a pause.
    if (running_)
        pause();
    render_ = std::move(render);
}

bool FakeAudioOutput::start()
{
    if (running_)
        return true;
    if (refuseStart)
        return false;
    open_ = true;
    running_ = true;
    ++starts;
    return true;
}

void FakeAudioOutput::pause()
{
    // Only pausing a running stream counts.
    if (running_)
        ++pauses;
    running_ = false;
}

void FakeAudioOutput::stop()
{
    running_ = false;
    open_ = false;
}

bool FakeAudioOutput::isRunning() const { return running_; }

void FakeAudioOutput::setInterruptHandler(std::function<void()> handler) { interrupted_ = std::move(handler); }

void FakeAudioOutput::pull(std::size_t frames)
{
    // The buffers are zeroed first, so a stopped stream or a missing render function leaves
    // silence.
    left.assign(frames, 0.0f);
    right.assign(frames, 0.0f);
    if (running_ && render_)
        render_(left.data(), right.data(), frames);
}

void FakeAudioOutput::interrupt()
{
    running_ = false;
    open_ = false;
    // The stream is already closed when the handler runs, matching the interface's promise.
    if (interrupted_)
        interrupted_();
}

} // namespace harkwell::audio
