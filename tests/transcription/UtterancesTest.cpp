#include "transcription/Utterances.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace harkwell {
namespace {

constexpr std::int64_t kSecond = 16'000;

// A 16 kHz stream made of stretches: "speech" of loud syllables, 0.2 s of tone with 0.05 s of
// faint noise after each, as the pause finder hears speech, and faint noise between them.
struct Signal {
    std::vector<std::int16_t> samples;

    Signal &speech(double seconds)
    {
        const auto count = static_cast<std::int64_t>(seconds * kSecond);
        for (std::int64_t i = 0; i < count; ++i) {
            const bool gap = i % 4'000 >= 3'200;
            samples.push_back(gap ? faint(i)
                                  : static_cast<std::int16_t>(6'000 * std::sin(static_cast<double>(i) * 0.07)));
        }
        return *this;
    }
    static std::int16_t faint(std::int64_t i) { return static_cast<std::int16_t>((i * 7919) % 21 - 10); }
    Signal &quiet(double seconds)
    {
        const auto count = static_cast<std::int64_t>(seconds * kSecond);
        for (std::int64_t i = 0; i < count; ++i)
            samples.push_back(faint(i));
        return *this;
    }
    std::int64_t at() const { return static_cast<std::int64_t>(samples.size()); }
};

// Everything the gatherer gives for the signal fed in one-second blocks, the stream ended last.
std::vector<Utterance> gather(const Signal &signal)
{
    UtteranceGatherer gatherer;
    std::vector<Utterance> out;
    for (std::size_t at = 0; at < signal.samples.size(); at += kSecond) {
        const auto block =
            std::span(signal.samples).subspan(at, std::min<std::size_t>(kSecond, signal.samples.size() - at));
        for (auto &utterance : gatherer.take(block))
            out.push_back(std::move(utterance));
    }
    if (auto last = gatherer.finish())
        out.push_back(std::move(*last));
    return out;
}

std::int64_t endOf(const Utterance &u) { return u.start + static_cast<std::int64_t>(u.samples.size()); }

TEST(Utterances, AShortStretchEndsAtALongPauseWithTheQuietAroundItLeftOut)
{
    Signal signal;
    signal.quiet(3).speech(2).quiet(0.4).speech(2);
    const std::int64_t speechStart = 3 * kSecond;
    const std::int64_t speechEnd = signal.at() - 800; // the last syllable's gap is quiet
    signal.quiet(4);
    const auto utterances = gather(signal);
    ASSERT_EQ(utterances.size(), 1U);
    EXPECT_NEAR(utterances[0].start, speechStart - kUtteranceMargin, 320);
    EXPECT_NEAR(endOf(utterances[0]), speechEnd + kUtteranceMargin, 320);
    // The samples are the stream's own.
    EXPECT_EQ(utterances[0].samples[static_cast<std::size_t>(speechStart + 100 - utterances[0].start)],
              signal.samples[static_cast<std::size_t>(speechStart + 100)]);
}

TEST(Utterances, LongSpeechEndsAtTheFirstShortPauseAfterEightSeconds)
{
    Signal signal;
    std::vector<std::int64_t> pauses;
    for (int i = 0; i < 10; ++i) {
        signal.speech(3);
        pauses.push_back(signal.at());
        signal.quiet(0.4);
    }
    const auto utterances = gather(signal);
    ASSERT_GE(utterances.size(), 3U);
    for (std::size_t i = 0; i + 1 < utterances.size(); ++i) {
        const auto length = static_cast<std::int64_t>(utterances[i].samples.size());
        EXPECT_GE(length, kShortestUtterance) << i;
        EXPECT_LE(length, kShortestUtterance + 4 * kSecond) << i;
        // Each ends just after a stretch of speech, inside the pause that follows it.
        const bool atAPause = std::ranges::any_of(pauses, [&](std::int64_t p) {
            return endOf(utterances[i]) >= p && endOf(utterances[i]) <= p + kUtteranceMargin + 320;
        });
        EXPECT_TRUE(atAPause) << i << " ends at " << endOf(utterances[i]);
        EXPECT_LE(endOf(utterances[i]), utterances[i + 1].start) << i;
    }
}

TEST(Utterances, SpeechWithoutAPauseIsCutAtTheQuietestPointBeforeTwentySeconds)
{
    Signal signal;
    signal.speech(17.3);
    const std::int64_t dip = signal.at();
    signal.quiet(0.2).speech(12);
    const auto utterances = gather(signal);
    ASSERT_EQ(utterances.size(), 2U);
    EXPECT_LE(utterances[0].samples.size(), static_cast<std::size_t>(kLongestUtterance));
    EXPECT_GE(endOf(utterances[0]), dip);
    EXPECT_LE(endOf(utterances[0]), dip + 3'200);
    // Nothing is lost at the cut: the rest begins where the first ended.
    EXPECT_EQ(utterances[1].start, endOf(utterances[0]));
}

TEST(Utterances, NoiseAloneGivesNothingAndKeepsLittle)
{
    Signal signal;
    signal.quiet(60);
    EXPECT_TRUE(gather(signal).empty());
}

TEST(Utterances, FinishingGivesTheUtteranceInProgressAndStartsANewStream)
{
    UtteranceGatherer gatherer;
    Signal first;
    first.quiet(2).speech(3);
    EXPECT_TRUE(gatherer.take(first.samples).empty());
    const auto last = gatherer.finish();
    ASSERT_TRUE(last.has_value());
    EXPECT_NEAR(last->start, 2 * kSecond - kUtteranceMargin, 320);
    // The new stream begins in the middle of speech: it is kept from its first sample.
    Signal second;
    second.speech(2).quiet(2);
    const auto again = gatherer.take(second.samples);
    ASSERT_EQ(again.size(), 1U);
    EXPECT_EQ(again[0].start, 0);
    EXPECT_NEAR(static_cast<double>(again[0].samples.size()), 2 * kSecond - 800 + kUtteranceMargin, 320);
}

} // namespace
} // namespace harkwell
