#include "platform/speech/LogMel.h"

#include "platform/speech/MelFilterBank.h"
#include "platform/speech/SpeechDecoder.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>

namespace harkwell::speech {

namespace {

constexpr int kFftSize = 400;     // 25 ms
constexpr std::size_t kHop = 160; // 10 ms
constexpr std::size_t kSpectrumBins = kFftSize / 2 + 1;
constexpr std::size_t kBins = kMelBins;
constexpr std::size_t kFrames = kMelFrames;
// Frames are centred on their hop: the window is mirrored at both ends by half a frame.
constexpr std::size_t kEdge = kFftSize / 2;
// The dynamic range kept below the loudest value, in decades of power.
constexpr float kRangeDecades = 8.0F;

// FFTW's planner keeps process-wide state: plans are made and destroyed one at a time. Running a
// plan on arrays of one's own is safe from any thread.
std::mutex &plannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

struct FftwFree {
    void operator()(void *memory) const { fftwf_free(memory); }
};

// 0.5 - 0.5 cos(2πn/N): the periodic Hann window, the one whose shifted copies sum to a constant.
std::vector<float> periodicHann()
{
    std::vector<float> window(kFftSize);
    for (std::size_t n = 0; n < window.size(); ++n)
        window[n] =
            static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(n) / kFftSize));
    return window;
}

} // namespace

struct LogMel::Fft {
    Fft() : input(fftwf_alloc_real(kFftSize)), output(fftwf_alloc_complex(kSpectrumBins))
    {
        const std::lock_guard lock(plannerMutex());
        plan = fftwf_plan_dft_r2c_1d(kFftSize, input.get(), output.get(), FFTW_ESTIMATE);
    }
    ~Fft()
    {
        const std::lock_guard lock(plannerMutex());
        fftwf_destroy_plan(plan);
    }
    Fft(const Fft &) = delete;
    Fft &operator=(const Fft &) = delete;

    std::unique_ptr<float, FftwFree> input;
    std::unique_ptr<fftwf_complex, FftwFree> output;
    fftwf_plan plan = nullptr;
};

LogMel::LogMel()
    : fft_(std::make_unique<Fft>()), window_(periodicHann()),
      filters_(melFilterBank(kRecognizerRate, kFftSize, kMelBins)), padded_(kMelWindowSamples + 2 * kEdge),
      power_(kSpectrumBins * kFrames)
{
    for (std::size_t m = 0; m < kBins; ++m) {
        const float *row = filters_.data() + m * kSpectrumBins;
        std::size_t first = 0;
        while (first < kSpectrumBins && row[first] == 0.0F)
            ++first;
        std::size_t last = kSpectrumBins;
        while (last > first && row[last - 1] == 0.0F)
            --last;
        filterSpans_.emplace_back(first, last);
    }
}

LogMel::~LogMel() = default;

std::vector<float> LogMel::compute(std::span<const float> samples)
{
    // The 30 s window, silence after a short input, then mirrored half a frame at each end
    // (mirrored without repeating the edge sample).
    const std::size_t kept = std::min(samples.size(), kMelWindowSamples);
    float *window = padded_.data() + kEdge;
    std::copy_n(samples.begin(), kept, window);
    std::fill(window + kept, window + kMelWindowSamples, 0.0F);
    for (std::size_t i = 1; i <= kEdge; ++i) {
        window[-static_cast<std::ptrdiff_t>(i)] = window[i];
        window[kMelWindowSamples - 1 + i] = window[kMelWindowSamples - 1 - i];
    }

    float *input = fft_->input.get();
    fftwf_complex *output = fft_->output.get();
    for (std::size_t frame = 0; frame < kFrames; ++frame) {
        const float *start = padded_.data() + frame * kHop;
        for (std::size_t n = 0; n < kFftSize; ++n)
            input[n] = start[n] * window_[n];
        fftwf_execute_dft_r2c(fft_->plan, input, output);
        float *power = power_.data() + frame * kSpectrumBins;
        for (std::size_t k = 0; k < kSpectrumBins; ++k)
            power[k] = output[k][0] * output[k][0] + output[k][1] * output[k][1];
    }

    std::vector<float> features(kBins * kFrames);
    float loudest = -std::numeric_limits<float>::infinity();
    for (std::size_t m = 0; m < kBins; ++m) {
        const auto [first, last] = filterSpans_[m];
        const float *filter = filters_.data() + m * kSpectrumBins;
        float *row = features.data() + m * kFrames;
        for (std::size_t frame = 0; frame < kFrames; ++frame) {
            const float *power = power_.data() + frame * kSpectrumBins;
            float energy = 0.0F;
            for (std::size_t k = first; k < last; ++k)
                energy += filter[k] * power[k];
            row[frame] = std::log10(std::max(energy, 1e-10F));
            loudest = std::max(loudest, row[frame]);
        }
    }
    const float floor = loudest - kRangeDecades;
    for (float &value : features)
        value = (std::max(value, floor) + 4.0F) / 4.0F;
    return features;
}

} // namespace harkwell::speech
