/*
 * Checks the Resampler, which turns 44.1 kHz interleaved stereo into 16 kHz mono across blocks.
 * Also checks the PauseDetector, which reports a pause only after sound louder than its background
 * has been followed by enough quiet samples. Both take test tones of a chosen rate, pitch, length
 * and amplitude.
 */
#include "platform/speech/PauseDetector.h"
#include "platform/speech/Resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace harkwell::speech {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<std::int16_t> tone(int rate, double hz, double seconds, double amplitude)
{
    // rate × seconds, truncated; 44,100 × 2.0 gives 88,200 samples.
    std::vector<std::int16_t> out(static_cast<std::size_t>(rate * seconds));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(amplitude * std::sin(2 * kPi * hz * static_cast<double>(i) / rate));
    return out;
}

TEST(Resampler, TurnsCdStereoIntoSixteenKilohertzMono)
{
    const auto mono = tone(44'100, 440.0, 2.0, 10'000);
    std::vector<std::int16_t> stereo;
    for (std::int16_t s : mono) {
        // Left and right carry the same sample.
        stereo.push_back(s);
        stereo.push_back(s);
    }
    Resampler resampler;
    ASSERT_TRUE(resampler.valid());
    std::vector<std::int16_t> out;
    // Uneven blocks continue one stream.
    resampler.process({stereo.data(), 2 * 30'000}, out);
    // The second call continues from frame 30,000, so the stream is split at a point unrelated to
    // any block size.
    resampler.process({stereo.data() + 2 * 30'000, stereo.size() - 2 * 30'000}, out);
    // Called after the last block; two seconds at 16 kHz should then give about 32,000 samples.
    resampler.flush(out);
    EXPECT_NEAR(static_cast<double>(out.size()), 32'000.0, 2.0);
    // The tone keeps its pitch: 440 rising zero crossings a second.
    int rising = 0;
    for (std::size_t i = 1; i < out.size(); ++i)
        rising += out[i - 1] < 0 && out[i] >= 0;
    // Two seconds of a 440 Hz tone give 880 rising crossings; ±3 allows for the edges.
    EXPECT_NEAR(rising, 880, 3);
}

TEST(PauseDetector, FindsAPauseOnlyAfterSpeechAboveTheNoiseFloor)
{
    const std::int64_t pause = 4'800;
    PauseDetector detector(pause);
    const auto hiss = tone(16'000, 3'000.0, 1.0, 40);
    const auto voice = tone(16'000, 200.0, 0.5, 6'000);
    detector.feed(hiss);
    EXPECT_FALSE(detector.atPause()) << "background alone is no pause";
    detector.feed(voice);
    EXPECT_FALSE(detector.atPause());
    // pause − 320 samples of quiet after speech is short of 4,800; the next 640 samples bring it
    // to pause + 320.
    detector.feed({hiss.data(), static_cast<std::size_t>(pause - 320)});
    EXPECT_FALSE(detector.atPause()) << "too short";
    detector.feed({hiss.data(), 640});
    EXPECT_TRUE(detector.atPause());
    // reset clears both the pause and the record of having heard speech.
    detector.reset();
    EXPECT_FALSE(detector.atPause());
    EXPECT_FALSE(detector.heardSpeech());

    // A long stretch of talk must not teach the detector that talk is the background.
    detector.feed(tone(16'000, 200.0, 12.0, 6'000));
    EXPECT_FALSE(detector.atPause());
    // After twelve seconds of steady voice, pause + 320 samples of hiss must still count as a
    // pause, so the voice has not been learned as background.
    detector.feed({hiss.data(), static_cast<std::size_t>(pause + 320)});
    EXPECT_TRUE(detector.atPause());
}

} // namespace
} // namespace harkwell::speech
