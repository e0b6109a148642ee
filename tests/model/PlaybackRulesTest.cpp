/*
 * Tests the pure playback rules at 44'100 frames a second: resume points, crediting heard time,
 * clamping to the disc, track and sentence skipping, carrying a phone's position forward, phone
 * silence levels, and where transcription restarts. Each function is fed boundary frames, and the
 * tests pin the exact frame the rule must produce.
 */
#include "model/PlaybackRules.h"

#include <gtest/gtest.h>

#include <array>

namespace harkwell {
namespace {

using namespace std::chrono_literals;

// 52'920'000 / 44'100 = 1'200 s.
constexpr std::int64_t kDisc = 52'920'000; // 20 minutes

struct ResumeCase {
    const char *name;
    std::int64_t stored;
    StartPoint expected;
};
void PrintTo(const ResumeCase &c, std::ostream *os) { *os << c.name; }

class ResumeRule : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(ResumeRule, StartsTwentySecondsEarly) { EXPECT_EQ(resumeStart(GetParam().stored, kDisc), GetParam().expected); }

// 220'500 is 5 s: a stored point at or before it restarts from 0 with the flag false, while one
// frame later sets the flag. 26'460'000 − 882'000 = 25'578'000, that is 20 s earlier. Points at or
// past the end, or negative, give {0, false}.
INSTANTIATE_TEST_SUITE_P(Boundaries, ResumeRule,
                         ::testing::Values(ResumeCase{"atFiveSeconds", 220'500, {0, false}},
                                           ResumeCase{"justPastFiveSeconds", 220'501, {0, true}},
                                           ResumeCase{"tenMinutes", 26'460'000, {25'578'000, true}},
                                           ResumeCase{"lastFrame", kDisc - 1, {kDisc - 1 - 882'000, true}},
                                           ResumeCase{"atTheEnd", kDisc, {0, false}},
                                           ResumeCase{"pastTheEnd", kDisc + 5, {0, false}},
                                           ResumeCase{"negative", -1'000'000, {0, false}}));

TEST(HeardStep, CreditsOnlyPlayedStepsUnderTwoSeconds)
{
    // A step is credited only while playing and only when it moves forward by less than 88'200
    // frames (2 s). 88'199 is credited, 88'200 is not, and zero or backward steps give 0.
    EXPECT_EQ(heardStep(true, 1'000, 1'000 + 4'410), 4'410);
    EXPECT_EQ(heardStep(true, 1'000, 1'000 + 88'199), 88'199);
    EXPECT_EQ(heardStep(true, 1'000, 1'000 + 88'200), 0);
    EXPECT_EQ(heardStep(true, 1'000, 1'000), 0);
    EXPECT_EQ(heardStep(true, 5'000, 1'000), 0);
    EXPECT_EQ(heardStep(false, 1'000, 2'000), 0);
}

TEST(HeardStep, CreditsWholeSecondsAndKeepsTheRest)
{
    // 110'250 = 2 × 44'100 + 22'050: two whole seconds credited, with the remainder kept for the
    // next step.
    EXPECT_EQ(creditOf(110'250), (HeardCredit{2, 22'050}));
    EXPECT_EQ(creditOf(44'099), (HeardCredit{0, 44'099}));
    EXPECT_EQ(creditOf(44'100), (HeardCredit{1, 0}));
}

TEST(ClampToDisc, KeepsFramesOnTheDisc)
{
    EXPECT_EQ(clampToDisc(-5, kDisc), 0);
    // The disc length itself is one past the end, so it clamps to the last frame. A zero-length
    // disc gives 0.
    EXPECT_EQ(clampToDisc(kDisc, kDisc), kDisc - 1);
    EXPECT_EQ(clampToDisc(1'234, kDisc), 1'234);
    EXPECT_EQ(clampToDisc(10, 0), 0);
}

const std::array<std::int64_t, 3> kTrackStarts{0, 2'646'000, 5'292'000};

TEST(TrackRules, StartOfTrackGoesBackATrackNearItsStart)
{
    EXPECT_EQ(trackStartIndex(kTrackStarts, 10), 0u);                 // the first track: its start
    // 83'790 frames is 1.9 s, under the 2 s (88'200) threshold, so the skip goes back to the
    // previous track's start. The first track has nothing before it and stays at 0.
    EXPECT_EQ(trackStartIndex(kTrackStarts, 5'292'000 + 83'790), 1u); // 1.9 s into the third
    EXPECT_EQ(trackStartIndex(kTrackStarts, 5'292'000 + 88'200), 2u); // 2 s into it
    EXPECT_EQ(trackStartIndex(kTrackStarts, 5'292'000 + 10 * 44'100), 2u);
}

struct BackCase {
    const char *name;
    std::int64_t frame;
    std::optional<std::int64_t> current;
    std::optional<std::int64_t> previous;
    SeekTarget expected;
};
void PrintTo(const BackCase &c, std::ostream *os) { *os << c.name; }

class BackToSentence : public ::testing::TestWithParam<BackCase> {};

TEST_P(BackToSentence, LandsBeforeTheRightSentence)
{
    const BackCase &c = GetParam();
    EXPECT_EQ(backSentenceTarget(c.frame, c.current, c.previous), c.expected);
}

constexpr std::int64_t s = 1'000'000; // the current sentence's first word
constexpr std::int64_t p = 800'000;   // the previous sentence's first word

// Within 66'150 frames (1.5 s) after the current sentence's first word, or before it, the target
// is the previous sentence. The landing point is always 8'820 frames (0.2 s) before the chosen
// word. Without a previous sentence, the target is 220'500 (5 s) before the current sentence or
// frame, with the flag false.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackToSentence,
    ::testing::Values(BackCase{"oneSecondInGoesToThePrevious", s + 44'100, s, p, {p - 8'820, true}},
                      BackCase{"atTheWindowGoesToThePrevious", s + 66'150, s, p, {p - 8'820, true}},
                      BackCase{"pastTheWindowGoesToThisOne", s + 66'151, s, p, {s - 8'820, true}},
                      BackCase{"threeSecondsIn", s + 132'300, s, p, {s - 8'820, true}},
                      BackCase{"beforeTheSentence", s - 100, s, p, {p - 8'820, true}},
                      BackCase{"noPreviousStepsBackFive", s + 44'100, s, std::nullopt, {s - 220'500, false}},
                      BackCase{"noSentences", 3'000'000, std::nullopt, std::nullopt, {3'000'000 - 220'500, false}}));

TEST(PhoneRules, CarryAPlayingPhoneForwardUpToOneAndAHalfSeconds)
{
    // Forward carry is capped at 66'150 (1.5 s), so 2 s still adds 66'150. A clock that went back
    // is not clamped: −1 s subtracts 44'100.
    EXPECT_EQ(phoneLiveFrame(1'000'000, true, 2s), 1'066'150);
    EXPECT_EQ(phoneLiveFrame(1'000'000, true, 1s), 1'044'100);
    EXPECT_EQ(phoneLiveFrame(1'000'000, false, 2s), 1'000'000);
    EXPECT_EQ(phoneLiveFrame(1'000'000, true, -1s), 955'900); // a clock that went back
}

TEST(PhoneRules, NoticeQuietAndLostPhones)
{
    // Seven seconds of silence counts as quiet only when the second argument is true. Thirty-one
    // seconds is lost either way.
    EXPECT_EQ(phoneSilence(5s, true), PhoneSilence::fine);
    EXPECT_EQ(phoneSilence(7s, true), PhoneSilence::quiet);
    EXPECT_EQ(phoneSilence(7s, false), PhoneSilence::fine);
    EXPECT_EQ(phoneSilence(31s, false), PhoneSilence::lost);
    EXPECT_EQ(phoneSilence(31s, true), PhoneSilence::lost);
}

TEST(FollowFrom, RestartsTheTranscriptionTwentyFiveSecondsEarly)
{
    EXPECT_EQ(followFrom(441'000), 0);
    // 2'646'000 − 1'102'500 (25 s) = 1'543'500. For 441'000 (10 s), the subtraction would go
    // negative, so it clamps to 0.
    EXPECT_EQ(followFrom(2'646'000), 1'543'500);
}

} // namespace
} // namespace harkwell
