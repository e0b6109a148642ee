#include "platform/speech/Onsets.h"

#include <algorithm>
#include <cstdlib>

namespace harkwell::speech {
namespace {

constexpr std::int64_t kStep = 160;      // 10 ms
constexpr std::int64_t kKeep = 480;      // 30 ms of the word stay
constexpr double kAboveBackground = 3.0; // sound is this much louder than the background
constexpr double kLeastSound = 100.0;    // and never quieter than this mean level
constexpr std::int64_t kClosure = 800;   // 50 ms of a stop's silence before its burst

std::vector<double> stepLevels(std::span<const std::int16_t> audio)
{
    std::vector<double> levels;
    for (std::size_t at = 0; at < audio.size(); at += kStep) {
        const std::size_t end = std::min(audio.size(), at + kStep);
        double sum = 0;
        for (std::size_t i = at; i < end; ++i)
            sum += std::abs(static_cast<int>(audio[i]));
        levels.push_back(sum / static_cast<double>(end - at));
    }
    return levels;
}

} // namespace

void startAtOnsets(std::span<const std::int16_t> audio, std::vector<SampleRange> &ranges,
                   const std::vector<bool> &stops)
{
    const std::vector<double> levels = stepLevels(audio);
    if (levels.empty())
        return;
    // The background: the level that a tenth of the steps stay below.
    std::vector<double> sorted = levels;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 10), sorted.end());
    const double sound = std::max(kLeastSound, sorted[sorted.size() / 10] * kAboveBackground);
    const auto last = static_cast<std::int64_t>(levels.size()) - 1;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        SampleRange &range = ranges[i];
        std::int64_t start = range.start;
        while (start + kStep + kKeep <= range.end &&
               levels[static_cast<std::size_t>(std::clamp(start / kStep, std::int64_t{0}, last))] < sound)
            start += kStep;
        if (i < stops.size() && stops[i])
            start = std::max(range.start, start - kClosure);
        range.start = start;
    }
}

} // namespace harkwell::speech
