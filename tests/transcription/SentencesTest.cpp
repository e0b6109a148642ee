/*
 * Tests the sentence helpers: Word equality, endsSentence's reading of a word's final characters,
 * and sentencesAround. sentencesAround splits a word list into sentences and returns the previous,
 * current and next ones for a frame, together with forgetBelow, the frame below which words may be
 * dropped. The helpers build words 10 frames apart so each case can be written as plain text.
 */
#include "transcription/Sentences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harkwell {
namespace {

// Words with the given texts; word i starts at firstStart + 10 * i.
std::vector<Word> wordsOf(const std::vector<std::string> &texts, std::int64_t firstStart = 0)
{
    // For example, firstStart 100 gives words at 100..105, 110..115 and so on.
    std::vector<Word> words;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::int64_t start = firstStart + 10 * static_cast<std::int64_t>(i);
        words.push_back(Word::make(texts[i], start, start + 5));
    }
    return words;
}

std::vector<Word> concat(std::initializer_list<std::vector<Word>> parts)
{
    std::vector<Word> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(Word, EqualityCoversEveryField)
{
    const Word word = Word::make("tea", 10, 20);
    Word laterEnd = word;
    laterEnd.end = 21;
    Word otherText = word;
    otherText.text = "Tea";
    // Two Word::make calls with equal text and times still compare unequal, so each made word
    // carries its own id.
    const Word otherId = Word::make("tea", 10, 20);
    EXPECT_EQ(word, Word(word));
    EXPECT_NE(word, laterEnd);
    EXPECT_NE(word, otherText);
    EXPECT_NE(word, otherId);
    EXPECT_NE(std::vector<Word>({word}), std::vector<Word>({word, word}));
}

TEST(EndsSentence, ReadsTheLastCharacter)
{
    const struct {
        const char *text;
        bool ends;
    } cases[] = {
        {"end.", true},
        {"why?", true},
        {"now!", true},
        {"so\u2026", true},
        {"so\u2026\u201D", false},
        {"end.)", true},
        {"end.\u2019", true},
        {"end?\"", true},
        {"end!\u201D", true},
        {"\u201D", false},
        {"\"", false},
        {"", false},
        {"word", false},
        {"end,", false},
        {"end.\u0301", false},
        {"(aside)", false},
        {"caf\u00e9.", true},
        {"\u2026", true},
        // A title's full stop ends no sentence; a sentence may still end in another abbreviation.
        {"Mr.", false},
        {"Dr.", false},
        {"e.g.", false},
        {"etc.", true},
        {"MR.", true},
    };
    // A closing quote or bracket after . ? or ! still ends a sentence, but one after an ellipsis
    // does not. A trailing combining accent hides the full stop. Titles are matched
    // case-sensitively, so "MR." ends a sentence.
    for (const auto &c : cases)
        EXPECT_EQ(endsSentence(c.text), c.ends) << c.text;
}

TEST(SentencesAround, NoWordsGiveThreeEmptyLists)
{
    // Empty input gives the default window for every frame, including a negative one.
    for (std::int64_t frame : {-1, 0, 1'000'000}) {
        const SentenceWindow window = sentencesAround({}, frame);
        EXPECT_EQ(window, SentenceWindow{});
    }
}

TEST(SentencesAround, PicksTheLastSentenceStartedAtOrBeforeTheFrame)
{
    const auto first = wordsOf({"one", "two."}, 100);
    const auto second = wordsOf({"three", "four."}, 300);
    const auto words = concat({first, second});
    // Sentences end at "two." and "four.". The current sentence is the last one starting at or
    // before the frame, and a frame before all of them (50) still shows the first sentence.
    const struct {
        std::int64_t frame;
        std::vector<Word> previous, current, next;
    } cases[] = {
        {50, {}, first, second},  {100, {}, first, second},        {299, {}, first, second},
        {300, first, second, {}}, {10'000'000, first, second, {}},
    };
    for (const auto &c : cases) {
        const Sentences got = sentencesAround(words, c.frame).sentences;
        EXPECT_EQ(got.previous, c.previous) << c.frame;
        EXPECT_EQ(got.current, c.current) << c.frame;
        EXPECT_EQ(got.next, c.next) << c.frame;
    }
}

TEST(SentencesAround, CutsLongRunsAt45WordsAndCountsEmptyTexts)
{
    // With no ending word, 50 words are cut after the 45th, and the remaining 5 form the next
    // sentence.
    std::vector<std::string> texts(50, "word");
    texts[3] = ""; // counts toward the 45 but ends nothing
    const auto words = wordsOf(texts);
    const Sentences got = sentencesAround(words, 0).sentences;
    ASSERT_EQ(got.current.size(), 45u);
    EXPECT_EQ(got.next.size(), 5u);
    EXPECT_TRUE(got.previous.empty());
}

TEST(SentencesAround, OfTwoSentencesStartingTogetherTheLaterIsCurrent)
{
    const auto first = wordsOf({"a."}, 100);
    const auto second = wordsOf({"b."}, 100);
    // Both sentences start at frame 100.
    const Sentences got = sentencesAround(concat({first, second}), 100).sentences;
    EXPECT_EQ(got.previous, first);
    EXPECT_EQ(got.current, second);
}

TEST(SentencesAround, ForgetsWordsBeforeTheSentenceTwoBehind)
{
    std::vector<std::vector<Word>> sentences;
    for (int k = 0; k < 5; ++k)
        sentences.push_back(wordsOf({"w", "x."}, 1'000 * k));
    const auto all = concat({sentences[0], sentences[1], sentences[2], sentences[3], sentences[4]});

    // Each sentence holds two words and starts at 1'000·k. At frame 4'001 the current sentence is
    // the fifth, and forgetBelow is 2'000, the start of the third sentence, two behind it.
    const SentenceWindow inFifth = sentencesAround(all, 4'001);
    EXPECT_EQ(inFifth.sentences.previous, sentences[3]);
    EXPECT_EQ(inFifth.sentences.current, sentences[4]);
    EXPECT_TRUE(inFifth.sentences.next.empty());
    EXPECT_EQ(inFifth.forgetBelow, std::optional<std::int64_t>(2'000));

    const auto fourOnly = concat({sentences[0], sentences[1], sentences[2], sentences[3]});
    // With four sentences, frame 3'500 makes the fourth current, so the sentence two behind starts
    // at 1'000. At 2'500 the sentence two behind is the first one, and nothing is to be forgotten.
    EXPECT_EQ(sentencesAround(fourOnly, 3'500).forgetBelow, std::optional<std::int64_t>(1'000));
    EXPECT_EQ(sentencesAround(fourOnly, 2'500).forgetBelow, std::nullopt);
    // A frame before every sentence finds none: the first is shown and nothing is forgotten.
    EXPECT_EQ(sentencesAround(all, -5).forgetBelow, std::nullopt);
}

} // namespace
} // namespace harkwell
