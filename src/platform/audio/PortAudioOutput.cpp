#include "platform/audio/PortAudioOutput.h"

#include "common/Trace.h"
#include "platform/audio/DeviceMessages.h"

#include <algorithm>
#include <portaudio.h>
#include <string>

namespace harkwell::audio {

namespace {

constexpr double kSampleRate = 44'100;
constexpr double kLatencySeconds = 0.05;
constexpr int kWatchIntervalMs = 250;
// How long a stream that stopped by itself is opened again on the same device before the output
// counts as interrupted: a sound server that restarts (on an update, a change of devices) is
// back well within it.
constexpr std::chrono::seconds kComeBackWithin{5};

} // namespace

PortAudioOutput::PortAudioOutput()
{
    initialize();
    if (!initialized_)
        trace("audio: PortAudio did not initialise");
    watch_.setInterval(kWatchIntervalMs);
    QObject::connect(&watch_, &QTimer::timeout, [this] { checkStream(); });
}

PortAudioOutput::~PortAudioOutput()
{
    close();
    if (initialized_)
        Pa_Terminate();
}

// PortAudio lists the devices as it initialises, and ALSA and JACK complain about every one they
// cannot find.
void PortAudioOutput::initialize()
{
    const DeviceProbe probe("listing the output devices");
    initialized_ = Pa_Initialize() == paNoError;
}

void PortAudioOutput::setRender(Render render)
{
    // The callback reads render_ without a lock; it may change only while no callback runs.
    if (running_)
        pause();
    render_ = std::move(render);
}

int PortAudioOutput::callback(const void *, void *output, unsigned long frames, const void *, unsigned long, void *self)
{
    auto *out = static_cast<PortAudioOutput *>(self);
    auto **channels = static_cast<float **>(output);
    if (out->render_) {
        out->render_(channels[0], channels[1], frames);
    } else {
        std::fill_n(channels[0], frames, 0.0f);
        std::fill_n(channels[1], frames, 0.0f);
    }
    return paContinue;
}

bool PortAudioOutput::open(bool report)
{
    if (stream_)
        return true;
    if (!initialized_) {
        reinitialize();
        if (!initialized_)
            return false;
    }
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    if (device == paNoDevice) {
        if (report)
            trace("audio: no default output device");
        return false;
    }
    PaStreamParameters parameters{};
    parameters.device = device;
    parameters.channelCount = 2;
    parameters.sampleFormat = paFloat32 | paNonInterleaved;
    parameters.suggestedLatency = kLatencySeconds;
    const auto pa = [](const void *input, void *output, unsigned long frames, const PaStreamCallbackTimeInfo *time,
                       PaStreamCallbackFlags flags,
                       void *self) { return callback(input, output, frames, time, flags, self); };
    PaError error = paNoError;
    {
        const DeviceProbe probe(report ? "opening the output" : "");
        error = Pa_OpenStream(&stream_, nullptr, &parameters, kSampleRate, paFramesPerBufferUnspecified, paClipOff, pa,
                              this);
    }
    if (error != paNoError) {
        if (report)
            trace(std::string("audio: cannot open the output: ") + Pa_GetErrorText(error));
        stream_ = nullptr;
        return false;
    }
    if (const PaStreamInfo *info = Pa_GetStreamInfo(stream_))
        trace("audio: output open on " + std::string(Pa_GetDeviceInfo(device)->name) + ", latency " +
              std::to_string(static_cast<int>(info->outputLatency * 1000)) + " ms");
    return true;
}

void PortAudioOutput::close()
{
    watch_.stop();
    running_ = false;
    closeStream();
}

void PortAudioOutput::closeStream()
{
    if (!stream_)
        return;
    Pa_AbortStream(stream_);
    Pa_CloseStream(stream_);
    stream_ = nullptr;
}

// PortAudio lists the devices once, when it is initialised; a fresh list is needed to find a
// default device that appeared since. Listing them takes a good part of a second on some
// machines, so it is done only when the list in hand fails.
void PortAudioOutput::reinitialize()
{
    if (initialized_)
        Pa_Terminate();
    initialize();
}

bool PortAudioOutput::start()
{
    if (running_)
        return true;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!open())
            return false;
        const PaError error = Pa_StartStream(stream_);
        if (error == paNoError) {
            running_ = true;
            watch_.start();
            return true;
        }
        // A stream left open across a change of device may be dead: open the current default
        // device once more before giving up.
        trace(std::string("audio: cannot start the output: ") + Pa_GetErrorText(error));
        close();
        reinitialize();
    }
    return false;
}

void PortAudioOutput::pause()
{
    watch_.stop();
    running_ = false;
    if (stream_ && Pa_IsStreamStopped(stream_) == 0)
        Pa_AbortStream(stream_);
}

void PortAudioOutput::stop() { close(); }

bool PortAudioOutput::isRunning() const { return running_; }

void PortAudioOutput::setInterruptHandler(std::function<void()> handler) { interrupted_ = std::move(handler); }

// A running stream that stopped by itself (its device went away, the sound server restarted)
// is opened again on the default device of the list in hand, which is quick, for a few seconds;
// only then does the output count as interrupted.
void PortAudioOutput::checkStream()
{
    if (!running_ || (stream_ && Pa_IsStreamActive(stream_) == 1))
        return;
    const auto now = std::chrono::steady_clock::now();
    const bool first = stream_ != nullptr;
    if (first) {
        trace("audio: the output stopped by itself");
        closeStream();
        stoppedAt_ = now;
    }
    if (open(first)) {
        if (Pa_StartStream(stream_) == paNoError) {
            trace("audio: the output plays again");
            return;
        }
        closeStream();
    }
    if (now - stoppedAt_ < kComeBackWithin)
        return;
    close();
    reinitialize();
    if (interrupted_)
        interrupted_();
}

std::unique_ptr<AudioOutput> makeDefaultOutput() { return std::make_unique<PortAudioOutput>(); }

} // namespace harkwell::audio
