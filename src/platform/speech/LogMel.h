#pragma once

// The recogniser's input features: a log-mel spectrogram of a 30 s window of 16 kHz audio.

#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace harkwell::speech {

inline constexpr int kMelBins = 80;
inline constexpr int kMelFrames = 3'000;                  // 30 s at a hop of 10 ms
inline constexpr std::size_t kMelWindowSamples = 480'000; // 30 s at 16 kHz

// Computes the encoder's input features; one object per thread (it keeps its FFT plan and buffers).
class LogMel {
public:
    LogMel();
    ~LogMel();
    LogMel(const LogMel &) = delete;
    LogMel &operator=(const LogMel &) = delete;

    // `samples`: 16 kHz mono, full scale ±1.0. Shorter input is heard as followed by silence,
    // longer input is cut at 30 s. Returns kMelBins × kMelFrames values, bin-major (value of bin
    // b at frame t at index b * kMelFrames + t), ready for the encoder.
    std::vector<float> compute(std::span<const float> samples);

private:
    struct Fft;
    std::unique_ptr<Fft> fft_;
    std::vector<float> window_;
    std::vector<float> filters_;                                   // kMelBins rows of spectrum bins
    std::vector<std::pair<std::size_t, std::size_t>> filterSpans_; // each row's non-zero bins [first, last)
    std::vector<float> padded_;
    std::vector<float> power_;
};

} // namespace harkwell::speech
