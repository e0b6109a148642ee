#include "transcription/DiscCacheReader.h"
#include "transcription/Transcription.h"

#include "SpeechClips.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iostream>
#include <mutex>

namespace harkwell {
namespace {

// Never waits; ends the session at a given sleep. With the whole disc cached and the lead
// limit lifted, the first sleep ahead of the playhead only comes at the end of the disc.
struct ScriptedSleeper final : Sleeper {
    std::stop_source &source;
    int stopAt;
    int count = 0;
    ScriptedSleeper(std::stop_source &s, int at) : source(s), stopAt(at) {}
    bool sleep(std::stop_token stop) override
    {
        if (++count >= stopAt)
            source.request_stop();
        return !stop.stop_requested();
    }
};

enum class Engine { analyzer, recognizer };

struct Outcome {
    std::vector<Word> words;
    std::vector<std::optional<std::string>> statuses;
};

Outcome transcribe(Engine engine, std::shared_ptr<DiscAudio> cache, std::int64_t from, std::int64_t head,
                   int stopAtSleep)
{
    const auto audio = std::make_shared<const DiscCacheReader>(std::move(cache));
    Outcome outcome;
    std::mutex lock;
    std::stop_source stop;
    ScriptedSleeper sleeper(stop, stopAtSleep);
    const SessionControl control{stop.get_token(), sleeper};
    const auto onStatus = [&](std::optional<std::string> s) {
        const std::lock_guard guard(lock);
        outcome.statuses.push_back(std::move(s));
    };
    const auto onWords = [&](std::vector<Word> words) {
        const std::lock_guard guard(lock);
        outcome.words.insert(outcome.words.end(), words.begin(), words.end());
    };
    const auto playhead = [head] { return head; };
    if (engine == Engine::analyzer)
        Transcription::runAnalyzer(audio, from, "en_US", true, playhead, onStatus, onWords, control);
    else
        Transcription::runRecognizer(audio, from, "en_US", true, playhead, onStatus, onWords, control);
    return outcome;
}

// Every word lies inside one clip, and the words come in disc order. A little room is left at
// the clip's start, and more at its end: the decoder lets a last word run on into the quiet
// after it.
void expectPlacedInClips(const std::vector<Word> &words, const test::ClipDisc &disc, std::int64_t notBefore)
{
    const std::int64_t before = 44'100 / 5;
    const std::int64_t after = 44'100 * 3 / 5;
    std::int64_t last = notBefore;
    for (const Word &word : words) {
        bool inside = false;
        for (const auto &clip : disc.clips)
            inside =
                inside || (word.start >= clip.start - before && word.start < clip.end && word.end <= clip.end + after);
        EXPECT_TRUE(inside) << word.text << " at " << word.start << ".." << word.end;
        EXPECT_LE(word.start, word.end) << word.text;
        EXPECT_GE(word.start, last) << word.text;
        last = word.start;
    }
}

std::vector<std::string> reference(const test::ClipDisc &disc, std::size_t firstClip = 0)
{
    std::vector<std::string> all;
    for (std::size_t i = firstClip; i < disc.clips.size(); ++i)
        all.insert(all.end(), disc.clips[i].words.begin(), disc.clips[i].words.end());
    return all;
}

std::vector<std::string> heard(const std::vector<Word> &words)
{
    std::vector<std::string> out;
    for (const Word &word : words)
        for (auto &token : test::normalisedWords(word.text))
            out.push_back(std::move(token));
    return out;
}

class Sessions : public ::testing::TestWithParam<Engine> {};

// The disc opens with 22 s of near silence, longer than one portion: a portion that gives no
// words must not move the words after it.
TEST_P(Sessions, TranscribeTheClipsWhereTheyLie)
{
    const auto disc = test::layClips(22 * 44'100, 44'100 * 3 / 2);
    const Outcome outcome = transcribe(GetParam(), test::cacheOf(disc.samples), 0, 0, 1);
    ASSERT_FALSE(outcome.statuses.empty());
    EXPECT_EQ(outcome.statuses.front(), std::nullopt);
    ASSERT_FALSE(outcome.words.empty());
    expectPlacedInClips(outcome.words, disc, 0);
    const double wer = test::wordErrorRate(reference(disc), heard(outcome.words));
    RecordProperty("wer", std::to_string(wer));
    std::cout << "word error rate " << wer << "\n";
    // The streaming recogniser hears these clips almost word for word; PocketSphinx alone gets
    // about a third wrong.
    EXPECT_LT(wer, GetParam() == Engine::analyzer ? 0.08 : 0.40);
    // The layer's punctuation cuts the text into sentences with capitals.
    EXPECT_NE(outcome.words.back().text.back(), ' ');
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(outcome.words.front().text.front())));
}

// The session starts far behind a paused playhead whose preceding audio is not cached: after
// its waits it jumps, and every word lands at or after the playhead, on its own audio.
TEST_P(Sessions, PlaceWordsAfterAJumpOnTheirOwnAudio)
{
    const auto disc = test::layClips(30 * 44'100, 44'100);
    const std::int64_t head = disc.clips[2].start - 44'100 / 2;
    const Outcome outcome = transcribe(GetParam(), test::cacheOf(disc.samples, head / 44'100), 0, head, 26);
    ASSERT_FALSE(outcome.words.empty());
    expectPlacedInClips(outcome.words, disc, head);
    EXPECT_LT(test::wordErrorRate(reference(disc, 2), heard(outcome.words)), 0.5);
}

TEST_P(Sessions, ALanguageWithoutAModelIsNotAvailable)
{
    const auto audio = std::make_shared<const DiscCacheReader>(test::cacheOf(std::vector<std::int16_t>(88'200)));
    std::stop_source stop;
    ScriptedSleeper sleeper(stop, 1);
    std::vector<std::optional<std::string>> statuses;
    const auto onStatus = [&](std::optional<std::string> s) { statuses.push_back(std::move(s)); };
    const auto onWords = [](std::vector<Word>) { FAIL() << "no words expected"; };
    const SessionControl control{stop.get_token(), sleeper};
    const auto playhead = [] { return std::int64_t{0}; };
    if (GetParam() == Engine::analyzer)
        Transcription::runAnalyzer(audio, 0, "tlh_001", false, playhead, onStatus, onWords, control);
    else
        Transcription::runRecognizer(audio, 0, "tlh_001", false, playhead, onStatus, onWords, control);
    EXPECT_EQ(statuses, std::vector<std::optional<std::string>>{std::string(kNotAvailableText)});
}

INSTANTIATE_TEST_SUITE_P(BothEngines, Sessions, ::testing::Values(Engine::analyzer, Engine::recognizer),
                         [](const auto &info) { return info.param == Engine::analyzer ? "analyzer" : "recognizer"; });

} // namespace
} // namespace harkwell
