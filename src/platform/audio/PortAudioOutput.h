#pragma once

// AudioOutput on PortAudio: a callback stream with two non-interleaved float channels.
// PortAudio reports no change of output device, so a timer on the main thread notices a
// running stream that stopped by itself and reports it as an interruption.

#include "platform/audio/AudioOutput.h"

#include <QTimer>
#include <atomic>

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
    bool open();
    void close();
    void reinitialize();
    void checkStream();
    static int callback(const void *input, void *output, unsigned long frames, const void *timeInfo,
                        unsigned long statusFlags, void *self);

    bool initialized_ = false;
    PaStream *stream_ = nullptr;
    bool running_ = false;
    Render render_;
    std::function<void()> interrupted_;
    QTimer watch_;
};

} // namespace harkwell::audio
