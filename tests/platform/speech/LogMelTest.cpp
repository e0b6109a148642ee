/*
 * Checks the log-mel front end against a fixture that a Python script writes from the same
 * synthetic signal. It then checks how short, long and empty input are handled, that LogMel
 * objects on separate threads give identical features, and that the mel filter bank matches
 * librosa's Slaney filters on chosen rows. The Noise generator and testSignal repeat the script
 * step for step, so any change to either must also be made in the script, or every reference value
 * stops matching.
 */
#include "platform/speech/LogMel.h"
#include "platform/speech/MelFilterBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <future>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace harkwell::speech {
namespace {

// Sample rate of the test signal in hertz; the second boundaries used in testSignal are multiples
// of it.
constexpr std::size_t kRate = 16'000;

// splitmix64: a tiny generator whose every step the fixture's script repeats exactly.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed) {}
    double next()
    {
        state_ += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        // Keeps the top 53 bits of the mixed value and scales them by 2^-53, giving a double in
        // [0, 1) that a double holds exactly.
        return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1p-53;
    }

private:
    std::uint64_t state_;
};

// The signal of tests/fixtures/speech/make-log-mel-reference.py, sample for sample: a chirp from
// 100 Hz to 7 kHz, a 440 Hz tone in odd seconds, seeded noise and one silent second at 12 s.
std::vector<float> testSignal(std::size_t count = kMelWindowSamples)
{
    // The seed is fixed so that the noise matches the fixture's; with any other seed the reference
    // values no longer apply.
    Noise noise(23);
    std::vector<float> out(count);
    for (std::size_t n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / kRate;
        // Linear chirp with phase 2π(f0·t + (f1 − f0)/(2T)·t²), where f0 = 100, f1 = 7,000 and T =
        // 30 s, so its frequency rises from 100 Hz at t = 0 to 7 kHz at t = 30 s.
        double value = 0.3 * std::sin(2 * std::numbers::pi * (100 * t + (7'000.0 - 100.0) / (2 * 30) * t * t));
        // n / kRate is the whole second, so odd seconds get the tone; sample 20,000 is in second 1
        // and gets it.
        if ((n / kRate) % 2 == 1)
            value += 0.2 * std::sin(2 * std::numbers::pi * 440 * t);
        // Maps the noise from [0, 1) to [-1, 1) and scales it to ±0.05. It is drawn for every
        // sample, including the silent second, so the generator stays in step with the script.
        value += 0.05 * (noise.next() * 2 - 1);
        // Samples 192,000 to 207,999 become zero after the noise draw, which makes that second
        // exact silence.
        if (n >= 12 * kRate && n < 13 * kRate)
            value = 0.0;
        out[n] = static_cast<float>(value);
    }
    return out;
}

// Features are bin-major: each of the kMelBins rows holds kMelFrames frames, so bin 2, frame 5 is
// at 2·kMelFrames + 5.
float at(const std::vector<float> &features, std::size_t bin, std::size_t frame)
{
    return features[bin * kMelFrames + frame];
}

TEST(LogMel, MatchesReferenceFeaturesOfAChirpToneAndNoise)
{
    // Opened from the source folder so the test finds the fixture whatever the working folder is.
    std::ifstream reference(HARKWELL_SOURCE_DIR "/tests/fixtures/speech/log-mel-reference.txt");
    ASSERT_TRUE(reference) << "the reference fixture is missing";
    LogMel logMel;
    const auto features = logMel.compute(testSignal());
    ASSERT_EQ(features.size(), std::size_t{kMelBins} * kMelFrames);

    int values = 0;
    int sums = 0;
    std::string line;
    // Each fixture line is either "value bin frame expected" or "sum bin expected"; lines of any
    // other kind are skipped.
    while (std::getline(reference, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "value") {
            std::size_t bin = 0, frame = 0;
            float expected = 0;
            fields >> bin >> frame >> expected;
            EXPECT_NEAR(at(features, bin, frame), expected, 1e-4) << "bin " << bin << ", frame " << frame;
            ++values;
        } else if (kind == "sum") {
            std::size_t bin = 0;
            double expected = 0;
            fields >> bin >> expected;
            double sum = 0;
            for (std::size_t frame = 0; frame < kMelFrames; ++frame)
                sum += at(features, bin, frame);
            // 3,000 frames: a steady bias of 1e-5 a frame would show as 0.03.
            EXPECT_NEAR(sum, expected, 0.01) << "bin " << bin;
            ++sums;
        }
    }
    // Requires six sampled values and one sum per bin, so a truncated fixture fails instead of
    // passing on fewer checks.
    EXPECT_EQ(values, kMelBins * 6);
    EXPECT_EQ(sums, kMelBins);
}

TEST(LogMel, HearsShortInputAsFollowedBySilenceAndCutsLongInputAtThirtySeconds)
{
    LogMel logMel;
    const auto full = testSignal(kMelWindowSamples + 5 * kRate);

    const std::span<const float> tenSeconds(full.data(), 10 * kRate);
    std::vector<float> tenSecondsThenSilence(tenSeconds.begin(), tenSeconds.end());
    // Padding the same ten seconds with zeros up to the full window must give exactly equal
    // features, so short input is treated as though silence followed it.
    tenSecondsThenSilence.resize(kMelWindowSamples, 0.0F);
    EXPECT_EQ(logMel.compute(tenSeconds), logMel.compute(tenSecondsThenSilence));

    // Input five seconds longer than the window must match its first kMelWindowSamples samples
    // exactly.
    EXPECT_EQ(logMel.compute(full), logMel.compute(std::span(full.data(), kMelWindowSamples)));

    // Silence throughout is the floor everywhere: log10(1e-10) scaled, never NaN or infinity.
    const auto silence = logMel.compute({});
    // Empty input still yields the full kMelBins × kMelFrames matrix.
    ASSERT_EQ(silence.size(), std::size_t{kMelBins} * kMelFrames);
    for (float value : silence)
        ASSERT_EQ(value, -1.5F);
}

TEST(LogMel, ObjectsOnSeveralThreadsAgree)
{
    const auto signal = testSignal();
    // The reference is computed on this thread; each async task builds its own LogMel and must
    // match it bit for bit.
    const auto expected = LogMel().compute(signal);
    std::vector<std::future<std::vector<float>>> results;
    for (int i = 0; i < 4; ++i)
        results.push_back(std::async(std::launch::async, [&signal] { return LogMel().compute(signal); }));
    for (auto &result : results)
        EXPECT_EQ(result.get(), expected);
}

TEST(MelFilterBank, MatchesLibrosasSlaneyFilters)
{
    // librosa.filters.mel(sr=16000, n_fft=400, n_mels=80): each filter's first and last non-zero
    // spectrum bin and its first weight.
    const struct {
        std::size_t mel, first, last;
        float firstWeight;
    } cases[] = {
        {0, 1, 1, 0.02486259490251541F},       {1, 1, 2, 0.001990821911022067F},
        {9, 9, 10, 0.017917396500706673F},     {30, 29, 30, 0.01585603691637516F},
        {31, 30, 31, 0.012738768011331558F},   {55, 74, 79, 0.0009245910914614797F},
        {79, 186, 199, 0.000366741674952209F},
    };
    // n_fft = 400 gives 400 / 2 + 1 = 201 spectrum bins per filter row.
    constexpr std::size_t kSpectrumBins = 201;
    const auto filters = melFilterBank(16'000, 400, kMelBins);
    ASSERT_EQ(filters.size(), std::size_t{kMelBins} * kSpectrumBins);
    for (const auto &c : cases) {
        const float *row = filters.data() + c.mel * kSpectrumBins;
        // Each row must be non-zero exactly from first to last inclusive; filter 0, for example,
        // is non-zero only at bin 1.
        for (std::size_t k = 0; k < kSpectrumBins; ++k)
            EXPECT_EQ(row[k] != 0.0F, k >= c.first && k <= c.last) << "filter " << c.mel << ", bin " << k;
        EXPECT_NEAR(row[c.first], c.firstWeight, 1e-7) << "filter " << c.mel;
    }
    // Two weights of the widest filter, where the logarithmic part of the scale has set in.
    EXPECT_NEAR(filters[55 * kSpectrumBins + 75], 0.0038708120118826628F, 1e-7);
    EXPECT_NEAR(filters[55 * kSpectrumBins + 76], 0.00681703258305788F, 1e-7);
}

} // namespace
} // namespace harkwell::speech
