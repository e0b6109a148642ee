#include "platform/speech/PauseDetector.h"

#include <algorithm>
#include <cstdlib>

namespace harkwell::speech {
namespace {

constexpr std::size_t kFrame = 160; // 10 ms
// Speech stands this far above the background, and never below an absolute level, so that a
// silent recording's digital zero does not make every breath "speech".
constexpr double kSpeechRatio = 4.0;
constexpr double kSpeechMinimum = 150.0;

} // namespace

void PauseDetector::feed(std::span<const std::int16_t> samples)
{
    while (!samples.empty()) {
        const std::size_t take = std::min(samples.size(), kFrame - partialCount_);
        std::copy_n(samples.begin(), take, partial_ + partialCount_);
        partialCount_ += take;
        samples = samples.subspan(take);
        if (partialCount_ == kFrame) {
            frame({partial_, kFrame});
            partialCount_ = 0;
        }
    }
}

void PauseDetector::frame(std::span<const std::int16_t> samples)
{
    double sum = 0;
    for (std::int16_t s : samples)
        sum += std::abs(static_cast<int>(s));
    const double level = sum / static_cast<double>(samples.size());
    // The floor drops at once to a quieter frame. It rises within seconds on frames that are
    // not speech, so a noisier recording is learnt; speech lifts it only very slowly, or a long
    // stretch of talk would raise it until its own pauses no longer count as quiet.
    if (floor_ < 0 || level < floor_)
        floor_ = level;
    const bool speech = level > std::max(kSpeechMinimum, floor_ * kSpeechRatio);
    floor_ += (level - floor_) * (speech ? 0.0002 : 0.01);
    const auto length = static_cast<std::int64_t>(samples.size());
    if (speech) {
        if (!heardSpeech_)
            firstSpeech_ = seen_;
        heardSpeech_ = true;
        quietSamples_ = 0;
        speechEnd_ = seen_ + length;
    } else {
        quietSamples_ += length;
    }
    seen_ += length;
}

void PauseDetector::reset()
{
    heardSpeech_ = false;
    quietSamples_ = 0;
}

SampleSpan speechSpan(std::span<const std::int16_t> audio, std::int64_t margin)
{
    PauseDetector detector(0);
    detector.feed(audio);
    if (!detector.heardSpeech())
        return {};
    const auto length = static_cast<std::int64_t>(audio.size());
    return {std::max<std::int64_t>(0, detector.firstSpeech() - margin),
            std::min(length, detector.speechEnd() + margin)};
}

} // namespace harkwell::speech
