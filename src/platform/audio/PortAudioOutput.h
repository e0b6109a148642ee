#pragma once

// AudioOutput on PortAudio: a callback stream with two non-interleaved float channels.
// PortAudio reports no change of output device, so a timer on the main thread notices a
// running stream that stopped by itself, opens it again while the device may come back (a
// sound server restarting), and reports an interruption only when it does not.

#include "platform/audio/AudioOutput.h"

#include <QTimer>
#include <atomic>
#include <chrono>

typedef void PaStream;

namespace harkwell::audio {

class PortAudioOutput final : public AudioOutput {
public:
    PortAudioOutput();
    ~PortAudioOutput() override;
    PortAudioOutput(const PortAudioOutput &) = delete;
    PortAudioOutput &operator=(const PortAudioOutput &) = delete;

    void setRender(Render render) override;
    bool start() override;
    void pause() override;
    void stop() override;
    bool isRunning() const override;
    void setInterruptHandler(std::function<void()> handler) override;

private:
    void initialize();
    bool open(bool report = true); // report: log why it fails
    void close();
    void closeStream();
    void reinitialize();
    void checkStream();
    static int callback(const void *input, void *output, unsigned long frames, const void *timeInfo,
                        unsigned long statusFlags, void *self);

    bool initialized_ = false;
    PaStream *stream_ = nullptr;
    bool running_ = false;                            // playing is wanted; the stream may be away for a moment
    std::chrono::steady_clock::time_point stoppedAt_; // when the stream last stopped by itself
    Render render_;
    std::function<void()> interrupted_;
    QTimer watch_;
};

} // namespace harkwell::audio
