/*
 * Builds a triangular mel filter bank as a row-major matrix. Each FFT bin gets its frequency in
 * Hz, and melBins + 2 edges are spaced evenly in mels from 0 Hz to half the sample rate. Each bin
 * is weighted by where it falls on each triangle, scaled to equal area. hzToMel and melToHz are
 * inverse maps that switch from linear to logarithmic at 1 kHz.
 */
#include "platform/speech/MelFilterBank.h"

#include <algorithm>
#include <cmath>

namespace harkwell::speech {

namespace {

// Slaney's scale: 3 mels per 200 Hz up to 1 kHz, then a constant ratio of 6.4 per 27 mels.
constexpr double kLinearHzPerMel = 200.0 / 3.0;
constexpr double kLogStartHz = 1'000.0;
// 1,000 Hz at 66.67 Hz per mel puts the switch at 15 mels.
constexpr double kLogStartMel = kLogStartHz / kLinearHzPerMel;

double logStep() { return std::log(6.4) / 27.0; }

double hzToMel(double hz)
{
    if (hz < kLogStartHz)
        return hz / kLinearHzPerMel;
    // 2 kHz maps to 15 + ln 2 / 0.0687 ≈ 25.1 mels.
    return kLogStartMel + std::log(hz / kLogStartHz) / logStep();
}

double melToHz(double mel)
{
    if (mel < kLogStartMel)
        return mel * kLinearHzPerMel;
    return kLogStartHz * std::exp(logStep() * (mel - kLogStartMel));
}

} // namespace

std::vector<float> melFilterBank(double sampleRate, int fftSize, int melBins)
{
    const int spectrumBins = fftSize / 2 + 1;
    std::vector<double> binHz(static_cast<std::size_t>(spectrumBins));
    for (int k = 0; k < spectrumBins; ++k)
        binHz[static_cast<std::size_t>(k)] = k * sampleRate / fftSize;

    // melBins + 2 edges evenly spaced in mels: filter m rises from edge m to m + 1 and falls to m + 2.
    const double topMel = hzToMel(sampleRate / 2);
    std::vector<double> edgeHz(static_cast<std::size_t>(melBins) + 2);
    for (std::size_t i = 0; i < edgeHz.size(); ++i)
        edgeHz[i] = melToHz(topMel * static_cast<double>(i) / static_cast<double>(edgeHz.size() - 1));

    std::vector<float> weights(static_cast<std::size_t>(melBins) * static_cast<std::size_t>(spectrumBins));
    for (std::size_t m = 0; m < static_cast<std::size_t>(melBins); ++m) {
        const double low = edgeHz[m], centre = edgeHz[m + 1], high = edgeHz[m + 2];
        // A height-1 triangle over high - low has area (high - low) / 2, so this factor brings
        // every filter to area 1.
        const double area = 2.0 / (high - low);
        for (std::size_t k = 0; k < binHz.size(); ++k) {
            const double rising = (binHz[k] - low) / (centre - low);
            const double falling = (high - binHz[k]) / (high - centre);
            const double weight = std::max(0.0, std::min(rising, falling));
            weights[m * binHz.size() + k] = static_cast<float>(weight * area);
        }
    }
    return weights;
}

} // namespace harkwell::speech
