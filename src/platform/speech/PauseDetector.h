#pragma once

// Finds the pauses in 16 kHz mono audio by loudness, so that a streaming decoder can end an
// utterance there instead of in the middle of a word.

#include <cstdint>
#include <span>

namespace harkwell::speech {

class PauseDetector {
public:
    // `pauseSamples` of quiet after speech make a pause.
    explicit PauseDetector(std::int64_t pauseSamples) : pause_(pauseSamples) {}

    // Takes the next samples of the stream.
    void feed(std::span<const std::int16_t> samples);
    // Speech was heard since the last reset and the quiet after it is at least the pause.
    bool atPause() const { return heardSpeech_ && quietSamples_ >= pause_; }
    bool heardSpeech() const { return heardSpeech_; }
    // Quiet samples since the last speech (or since the last reset).
    std::int64_t quietSamples() const { return quietSamples_; }
    // A new utterance begins: forgets the speech heard, keeps the learnt noise floor.
    void reset();

    // Where the speech heard since the last reset begins and ends, in samples from the start of
    // the stream; meaningful while heardSpeech().
    std::int64_t firstSpeech() const { return firstSpeech_; }
    std::int64_t speechEnd() const { return speechEnd_; }

private:
    void frame(std::span<const std::int16_t> samples);

    std::int64_t pause_;
    double floor_ = -1; // mean absolute level of the background; learnt from the quietest frames
    std::int64_t quietSamples_ = 0;
    bool heardSpeech_ = false;
    std::int64_t seen_ = 0;
    std::int64_t firstSpeech_ = 0;
    std::int64_t speechEnd_ = 0;
    std::int16_t partial_[160] = {};
    std::size_t partialCount_ = 0;
};

// The stretch of `audio` that holds speech, widened by `margin` samples on each side and kept
// inside the audio; empty when nobody speaks.
struct SampleSpan {
    std::int64_t begin = 0;
    std::int64_t end = 0;
    bool operator==(const SampleSpan &) const = default;
};
SampleSpan speechSpan(std::span<const std::int16_t> audio, std::int64_t margin);

} // namespace harkwell::speech
