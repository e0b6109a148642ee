/*
 * Checks the Punctuator, which ends a sentence with a full stop where the gap after a word reaches
 * kSentencePauseSamples. It capitalises the word that follows and the pronoun "I", and it carries
 * a pending capital from one apply call to the next until restart. Also checks spokenWord, which
 * turns recogniser tokens into written words or drops them.
 */
#include "platform/speech/Punctuation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harkwell::speech {
namespace {

constexpr std::int64_t kPause = kSentencePauseSamples;

std::vector<std::string> texts(const std::vector<DecodedWord> &words)
{
    std::vector<std::string> out;
    for (const auto &word : words)
        out.push_back(word.text);
    return out;
}

TEST(Punctuator, EndsSentencesAtPausesAndCapitalisesAfterThem)
{
    // The pause test is inclusive: a gap of exactly kPause after "left" (200 to 200 + kPause) ends
    // the sentence, while kPause − 1 does not. The gap from the last word's end to audioEnd is
    // judged the same way.
    const struct {
        const char *name;
        std::vector<DecodedWord> words;
        std::int64_t audioEnd;
        std::vector<std::string> expected;
    } cases[] = {
        {"a pause inside ends the sentence",
         {{"he", 0, 100}, {"left", 100, 200}, {"she", 200 + kPause, 300 + kPause}},
         300 + kPause,
         {"He", "left.", "She"}},
        {"a pause just short of the limit does not",
         {{"and", 0, 100}, {"then", 100 + kPause - 1, 200 + kPause}},
         200 + kPause,
         {"And", "then"}},
        {"quiet at the end of the audio ends the last word", {{"done", 0, 100}}, 100 + kPause, {"Done."}},
        {"the pronoun is written as a capital",
         {{"so", 0, 10}, {"i", 10, 20}, {"i'm", 20, 30}, {"it", 30, 40}},
         40,
         {"So", "I", "I'm", "it"}},
        {"no words", {}, 1'000'000, {}},
    };
    for (const auto &c : cases) {
        // A fresh Punctuator for each case, so no pending capital leaks between cases; it starts
        // with a capital pending, as each case's first word shows.
        Punctuator punctuator;
        auto words = c.words;
        punctuator.apply(words, c.audioEnd);
        EXPECT_EQ(texts(words), c.expected) << c.name;
    }
}

TEST(Punctuator, CarriesTheCapitalOverToTheNextUtterance)
{
    Punctuator punctuator;
    std::vector<DecodedWord> first{{"over", 0, 100}};
    // The word ends kPause before audioEnd, so a capital is pending for the next call.
    punctuator.apply(first, 100 + kPause);
    std::vector<DecodedWord> second{{"next", 0, 100}, {"one", 100, 200}};
    // audioEnd leaves only 10 samples after "one", which is no pause, so nothing is pending for
    // the third call.
    punctuator.apply(second, 210);
    std::vector<DecodedWord> third{{"goes", 0, 100}};
    punctuator.apply(third, 100);
    EXPECT_EQ(texts(second), (std::vector<std::string>{"Next", "one"}));
    EXPECT_EQ(texts(third), (std::vector<std::string>{"goes"}));
    // restart sets a capital pending again without any pause having been heard.
    punctuator.restart();
    std::vector<DecodedWord> afterJump{{"later", 0, 100}};
    punctuator.apply(afterJump, 100);
    EXPECT_EQ(afterJump.front().text, "Later");
}

TEST(SpokenWord, DropsMarkersAndAlternatePronunciations)
{
    // Markers in angle or square brackets, ++...++ fillers and the empty token give no word;
    // "read(2)" loses its bracketed suffix, and apostrophes stay.
    const struct {
        const char *token;
        std::optional<std::string> word;
    } cases[] = {
        {"<s>", std::nullopt},        {"</s>", std::nullopt}, {"<sil>", std::nullopt}, {"[NOISE]", std::nullopt},
        {"++BREATH++", std::nullopt}, {"", std::nullopt},     {"read(2)", "read"},     {"the", "the"},
        {"don't", "don't"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(spokenWord(c.token), c.word) << c.token;
}

} // namespace
} // namespace harkwell::speech
