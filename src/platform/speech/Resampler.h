#pragma once

// The cache's 44.1 kHz stereo samples as the recogniser hears them: 16 kHz mono.

#include "platform/speech/SpeechDecoder.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct soxr;

namespace harkwell::speech {

// A streaming converter: successive calls continue one stream, so a block boundary leaves no
// seam; `flush` drains what the filter still holds at the end of a stretch of audio.
class Resampler {
public:
    Resampler();
    Resampler(const Resampler &) = delete;
    Resampler &operator=(const Resampler &) = delete;

    bool valid() const { return handle_ != nullptr; }

    // Appends the converted samples of `frames` interleaved stereo frames to `out`.
    void process(std::span<const std::int16_t> interleaved, std::vector<std::int16_t> &out);
    // Appends the rest of the stream and starts a new one.
    void flush(std::vector<std::int16_t> &out);

private:
    void run(const std::int16_t *mono, std::size_t count, std::vector<std::int16_t> &out);

    struct Release {
        void operator()(soxr *handle) const;
    };
    std::unique_ptr<soxr, Release> handle_;
    std::vector<std::int16_t> mono_;
};

// Output samples that `frames` input frames give at most (with room for the filter's delay).
constexpr std::size_t resampledCapacity(std::size_t frames) { return frames * kRecognizerRate / 44'100 + 1'024; }

} // namespace harkwell::speech
