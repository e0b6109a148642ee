/*
 * Tests two steps that prepare recogniser output for alignment. writtenWords splits text into
 * words, keeping each word's text for display and giving lowercased, punctuation-free parts for
 * the aligner. placeWords turns the aligner's per-word results, where some words may be missing,
 * into one in-order range per word that stays inside the end.
 */
#include "transcription/WrittenWords.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

using Parts = std::vector<std::string>;

// The cases show how each mark is treated. Hyphens and dashes inside a word split its parts. A
// dash or ellipsis standing apart joins the word before it ("said-", "1984…"). A curly apostrophe
// inside a word becomes a straight one, while a trailing apostrophe is dropped. A leading dash
// with nothing before it stays a word with no parts.
TEST(WrittenWords, KeepTheRecognisersTextAndGiveTheAlignerPlainParts)
{
    const struct {
        const char *text;
        std::vector<WrittenWord> words;
    } cases[] = {
        {"And Mr. Dashwood had then leisure.",
         {{"And", {"and"}},
          {"Mr.", {"mr"}},
          {"Dashwood", {"dashwood"}},
          {"had", {"had"}},
          {"then", {"then"}},
          {"leisure.", {"leisure"}}}},
        {" rather cold-hearted, and ill—disposed?",
         {{"rather", {"rather"}},
          {"cold-hearted,", {"cold", "hearted"}},
          {"and", {"and"}},
          {"ill—disposed?", {"ill", "disposed"}}}},
        {"“Don’t,” she said - in 1984 …",
         {{"“Don’t,”", {"don't"}}, {"she", {"she"}}, {"said-", {"said"}}, {"in", {"in"}}, {"1984…", {"1984"}}}},
        {"the students' work", {{"the", {"the"}}, {"students'", {"students"}}, {"work", {"work"}}}},
        {"— yes", {{"—", {}}, {"yes", {"yes"}}}},
        {"   ", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(writtenWords(c.text), c.words) << c.text;
}

using Range = speech::SampleRange;
using Aligned = std::vector<std::optional<Range>>;

// A missing range fills the gap between its neighbours' edges, split by word length. In "two
// between", the gap 100..400 is 300 samples shared 1:2, giving 100..200 and 200..400. Placed
// ranges are clamped so they start no earlier than the previous end and end no later than end:
// 40..90 after 120 becomes 120..120, and 380..900 becomes 380..400.
TEST(PlaceWords, UnplacedWordsShareTheTimeBetweenTheirNeighboursByLength)
{
    const struct {
        const char *name;
        Aligned aligned;
        std::vector<std::size_t> lengths;
        std::int64_t end;
        std::vector<Range> placed;
    } cases[] = {
        {"all aligned", {Range{10, 20}, Range{30, 50}}, {3, 3}, 100, {{10, 20}, {30, 50}}},
        {"one between",
         {Range{0, 100}, std::nullopt, Range{400, 500}},
         {2, 5, 2},
         600,
         {{0, 100}, {100, 400}, {400, 500}}},
        {"two between, by length",
         {Range{0, 100}, std::nullopt, std::nullopt, Range{400, 500}},
         {2, 1, 2, 2},
         600,
         {{0, 100}, {100, 200}, {200, 400}, {400, 500}}},
        {"first and last unplaced",
         {std::nullopt, Range{200, 300}, std::nullopt},
         {1, 1, 1},
         400,
         {{0, 200}, {200, 300}, {300, 400}}},
        {"no room between",
         {Range{0, 100}, std::nullopt, Range{100, 200}},
         {1, 4, 1},
         300,
         {{0, 100}, {100, 100}, {100, 200}}},
        {"nothing aligned", {std::nullopt, std::nullopt}, {1, 3}, 400, {{0, 100}, {100, 400}}},
        {"out of order or outside: kept in order and inside",
         {Range{50, 120}, Range{40, 90}, Range{380, 900}},
         {1, 1, 1},
         400,
         {{50, 120}, {120, 120}, {380, 400}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(placeWords(c.aligned, c.lengths, c.end), c.placed) << c.name;
}

} // namespace
} // namespace harkwell
