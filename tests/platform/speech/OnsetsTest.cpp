/*
 * Checks that startAtOnsets moves a word's start forward to where loud sound begins, keeps some
 * closure before the onset for stops and some lead for words with no sound, and leaves the end
 * alone. The audio is faint, repeatable noise with a sine of amplitude 5,000 in a chosen sample
 * range.
 */
#include "platform/speech/Onsets.h"

#include <gtest/gtest.h>

#include <cmath>

namespace harkwell::speech {
namespace {

// Faint noise with loud sound in [from, to) samples.
std::vector<std::int16_t> soundBetween(std::int64_t length, std::int64_t from, std::int64_t to)
{
    std::vector<std::int16_t> audio(static_cast<std::size_t>(length));
    // Outside the sound, (i·31) % 13 − 6 stays within −6..6, far below the sine's amplitude.
    for (std::int64_t i = 0; i < length; ++i)
        audio[static_cast<std::size_t>(i)] =
            i >= from && i < to ? static_cast<std::int16_t>(5'000 * std::sin(static_cast<double>(i) * 0.3))
                                : static_cast<std::int16_t>((i * 31) % 13 - 6);
    return audio;
}

TEST(Onsets, AWordStartsWhereItsSoundBeginsOrItsClosureBeforeIt)
{
    // Sound from 0.25 s (sample 4,000) to 0.6 s.
    const auto audio = soundBetween(16'000, 4'000, 9'600);
    // At 16 kHz, 3,200 is 800 samples (50 ms) before the onset at 4,000, and 10,480 is 480 samples
    // (30 ms) after the aligned start of 10,000. A stop aligned at 3,800 stays there, because its
    // start never moves earlier than the aligner's.
    const struct {
        const char *name;
        SampleRange aligned;
        bool stop;
        std::int64_t start;
    } cases[] = {
        {"quiet gap given to the word", {2'400, 9'600}, false, 4'000},
        {"already at the sound", {4'000, 9'600}, false, 4'000},
        {"inside the sound", {5'000, 9'600}, false, 5'000},
        {"a stop keeps 50 ms of closure", {2'400, 9'600}, true, 3'200},
        {"a stop never starts before the aligner's start", {3'800, 9'600}, true, 3'800},
        {"a word that is all quiet keeps 30 ms", {10'000, 11'000}, false, 10'480},
    };
    for (const auto &c : cases) {
        std::vector<SampleRange> ranges = {c.aligned};
        // {c.stop} says whether the word is a stop; only the start may move.
        startAtOnsets(audio, ranges, {c.stop});
        EXPECT_EQ(ranges[0].start, c.start) << c.name;
        EXPECT_EQ(ranges[0].end, c.aligned.end) << c.name;
    }
}

} // namespace
} // namespace harkwell::speech
