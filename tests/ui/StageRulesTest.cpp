/*
 * Checks the pure rules behind the stage: which content, header and middle part show for given
 * flags, the status text, the current sentence's font size by word count, and the wording of the
 * resume note.
 */
#include "ui/StageRules.h"

#include "library/Records.h"
#include "model/AppModel.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace harkwell {
namespace {

TEST(StageRules, WhatFillsTheStage)
{
    EXPECT_EQ(stageContent(true, false), StageContent::stats); // statistics win over the placeholder
    EXPECT_EQ(stageContent(true, true), StageContent::stats);
    EXPECT_EQ(stageContent(false, false), StageContent::noDisc);
    EXPECT_EQ(stageContent(false, true), StageContent::listening);

    EXPECT_EQ(stageHeader(true, true, true), StageHeader::phone);
    EXPECT_EQ(stageHeader(false, true, true), StageHeader::resume);
    EXPECT_EQ(stageHeader(false, true, false), StageHeader::empty); // a note without its record
    EXPECT_EQ(stageHeader(false, false, true), StageHeader::empty);

    EXPECT_EQ(stageMiddle(true, true), StageMiddle::quiet);
    EXPECT_EQ(stageMiddle(false, true), StageMiddle::sentences);
    EXPECT_EQ(stageMiddle(false, false), StageMiddle::status);
    EXPECT_EQ(stageStatusText(std::nullopt), "Press play.");
    EXPECT_EQ(stageStatusText(std::string("Listening ahead")), "Listening ahead");
}

TEST(StageRules, TheCurrentSentenceShrinksWithItsLength)
{
    // Up to 22 words the sentence gets 40, from 23 to 34 words 34, and from 35 on 28; each pair
    // sits on or beside a boundary.
    const std::pair<std::size_t, double> cases[] = {{0, 40}, {22, 40}, {23, 34}, {34, 34}, {35, 28}, {90, 28}};
    for (const auto &[words, size] : cases)
        EXPECT_EQ(currentSentenceSize(words), size) << words;
}

TEST(StageRules, ResumeNoteWithAndWithoutTheDate)
{
    UErrorCode status = U_ZERO_ERROR;
    // A fixed US default locale keeps the date and time wording, such as the narrow space before
    // PM, the same on every machine.
    icu::Locale::setDefault(icu::Locale::getUS(), status);
    DiscRecord record;
    record.trackStarts = {0, 2'646'000, 5'292'000};
    const TimePoint now = std::chrono::system_clock::from_time_t(1'741'957'200); // 2025-03-14 13:00 UTC
    const TimePoint yesterdayEvening = now - std::chrono::hours(15) - std::chrono::minutes(46);
    // Track 3 starts at 5'292'000, and 12 minutes of 2'646'000 frames plus 5 seconds of 44'100
    // frames give 12:05 into it.
    const std::int64_t at = 5'292'000 + 12 * 2'646'000 + 5 * 44'100;

    EXPECT_EQ(resumeNoteText(ResumeNote{yesterdayEvening, at}, record, now),
              "You stopped on Yesterday, 9:14\u202fPM at track 3, 12:05. Ready 20 seconds before that.");
    EXPECT_EQ(resumeNoteText(ResumeNote{std::nullopt, at}, record, now),
              "You stopped at track 3, 12:05. Ready 20 seconds before that.");
}

} // namespace
} // namespace harkwell
