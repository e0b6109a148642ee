/*
 * Sums the squares of every fourth frame per channel over the window and maps each channel's rms
 * onto a 0 to 1 scale.
 */
#include "model/Meter.h"

#include <algorithm>
#include <cmath>

namespace harkwell {

namespace {

constexpr std::int64_t kReadings = (kMeterWindow + kMeterStep - 1) / kMeterStep; // 1,103

double levelOf(double sumOfSquares)
{
    const double rms = std::sqrt(sumOfSquares / static_cast<double>(kReadings)) / 32'768.0;
    if (rms == 0)
        return 0;
    // Full scale is 32,768, so an rms of 0.1 is -20 dB, giving (-20 + 42) / 40 = 0.55; -42 dB and
    // below give 0.
    return std::clamp((20.0 * std::log10(rms) + 42.0) / 40.0, 0.0, 1.0);
}

} // namespace

MeterLevels meterOf(const std::int16_t *samples, std::int64_t frame)
{
    double left = 0;
    double right = 0;
    for (std::int64_t f = frame; f < frame + kMeterWindow; f += kMeterStep) {
        const double l = samples[2 * f];
        const double r = samples[2 * f + 1];
        left += l * l;
        right += r * r;
    }
    return {levelOf(left), levelOf(right)};
}

} // namespace harkwell
