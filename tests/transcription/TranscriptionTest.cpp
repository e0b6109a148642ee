#include "transcription/Transcription.h"

#include "FakeCache.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace harkwell {
namespace {

constexpr std::int64_t kFull = 882'000;

// A full portion at frame 1,000 whose last 4 s hold 40 windows of 0.1 s; `level(k, offset)`
// gives the left sample of frame `offset` in window k, the right channel stays loud.
std::int64_t cutWith(const std::function<std::int16_t(int, std::int64_t)> &level)
{
    const std::int64_t from = 1'000;
    test::FakeCache cache(from + kFull);
    for (std::int64_t f = 0; f < kFull; ++f)
        cache.setFrame(from + f, 8'000, 30'000);
    for (int k = 0; k < 40; ++k)
        for (std::int64_t offset = 0; offset < 4'410; ++offset)
            cache.setFrame(from + kFull - 176'400 + 4'410 * k + offset, level(k, offset), 30'000);
    return Transcription::quietCut(cache, from, kFull);
}

TEST(QuietCut, CutsAtTheMiddleOfTheQuietestWindow)
{
    const struct {
        const char *name;
        std::function<std::int16_t(int, std::int64_t)> level;
        std::int64_t cut;
    } cases[] = {
        {"digital silence: the first window wins", [](int, std::int64_t) { return std::int16_t{0}; }, 707'805},
        {"the last window is quietest", [](int k, std::int64_t) { return std::int16_t(k == 39 ? 10 : 500); }, 879'795},
        {"a tie goes to the earlier window",
         [](int k, std::int64_t) { return std::int16_t(k == 10 || k == 20 ? 3 : 500); }, 751'905},
        {"the loudest negative sample counts as loud",
         [](int k, std::int64_t) { return std::int16_t(k == 7 ? -32'768 : 32'767); }, 707'805},
        {"only every fourth frame is read",
         [](int k, std::int64_t offset) { return std::int16_t(k != 3            ? 100
                                                              : offset % 4 == 0 ? 0
                                                                                : 20'000); }, 721'035},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cutWith(c.level), c.cut) << c.name;
}

struct Expected {
    std::string text;
    std::int64_t start;
    std::int64_t end;
};

TEST(WordsFromRuns, SplitsRunsAndSharesTheirTime)
{
    using Range = TimedRun::Range;
    const struct {
        const char *name;
        std::vector<TimedRun> runs;
        std::int64_t base;
        std::vector<Expected> words;
    } cases[] = {
        {"two words share the run",
         {{"Hello, world.", Range{1.0, 1.0}}},
         0,
         {{"Hello,", 44'100, 66'150}, {"world.", 66'150, 88'200}}},
        {"punctuation joins the word before", {{"well ,", Range{0.0, 1.0}}}, 0, {{"well,", 0, 22'050}}},
        {"a leading dash stands alone",
         {{"\u2014 yes", Range{0.0, 1.0}}},
         0,
         {{"\u2014", 0, 22'050}, {"yes", 22'050, 44'100}}},
        {"a run without time is dropped",
         {{"lost", std::nullopt}, {"kept", Range{0.0, 0.5}}},
         0,
         {{"kept", 0, 22'050}}},
        {"line breaks and runs of spaces split",
         {{"a\n  b", Range{0.0, 1.0}}},
         0,
         {{"a", 0, 22'050}, {"b", 22'050, 44'100}}},
        {"the base moves every word",
         {{"one", Range{0.5, 0.5}}, {"two", Range{1.0, 0.5}}},
         441'000,
         {{"one", 463'050, 485'100}, {"two", 485'100, 507'150}}},
        {"digits count as a word", {{"1984 !", Range{0.0, 1.0}}}, 0, {{"1984!", 0, 22'050}}},
        {"white space only gives nothing", {{"  ", Range{0.0, 1.0}}}, 0, {}},
    };
    for (const auto &c : cases) {
        const std::vector<Word> words = Transcription::words(c.runs, c.base);
        ASSERT_EQ(words.size(), c.words.size()) << c.name;
        for (std::size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(words[i].text, c.words[i].text) << c.name;
            EXPECT_EQ(words[i].start, c.words[i].start) << c.name;
            EXPECT_EQ(words[i].end, c.words[i].end) << c.name;
            EXPECT_FALSE(words[i].id.isNull()) << c.name;
        }
        for (std::size_t i = 1; i < words.size(); ++i)
            EXPECT_NE(words[i].id, words[i - 1].id) << c.name;
    }
}

} // namespace
} // namespace harkwell

namespace harkwell {
namespace {

// Hands out fixed words and asks for a stop after a number of fed blocks.
struct ScriptedDecoder final : speech::SpeechDecoder {
    std::vector<speech::DecodedWord> words;
    int fed = 0;
    int stopAfter = 1'000;
    std::stop_source *source = nullptr;
    bool startUtterance() override { return true; }
    bool feed(std::span<const std::int16_t>) override
    {
        if (++fed >= stopAfter && source != nullptr)
            source->request_stop();
        return true;
    }
    std::vector<speech::DecodedWord> endUtterance() override { return words; }
};

TEST(Recognize, PlacesWordsFromTheBaseAndPunctuatesThem)
{
    ScriptedDecoder decoder;
    decoder.words = {{"so", 0, 8'000}, {"i", 8'000, 12'000}, {"left", 12'000, 16'000}, {"then", 40'000, 44'000}};
    speech::Punctuator punctuator;
    const std::vector<std::int16_t> audio(48'000);
    std::stop_source stop;
    const auto words = Transcription::recognize(audio, decoder, 441'000, punctuator, stop.get_token());
    ASSERT_EQ(words.size(), 4u);
    const std::vector<Expected> expected{
        {"So", 441'000, 463'050}, {"I", 463'050, 474'075}, {"left.", 474'075, 485'100}, {"Then", 551'250, 562'275}};
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i].text, expected[i].text);
        EXPECT_EQ(words[i].start, expected[i].start) << expected[i].text;
        EXPECT_EQ(words[i].end, expected[i].end) << expected[i].text;
    }
    EXPECT_EQ(decoder.fed, 3) << "fed in one-second steps";
}

TEST(Recognize, LeavesALongPortionSoonAfterAStopAndGivesNothing)
{
    ScriptedDecoder decoder;
    decoder.words = {{"lost", 0, 100}};
    std::stop_source stop;
    decoder.source = &stop;
    decoder.stopAfter = 2;
    speech::Punctuator punctuator;
    const std::vector<std::int16_t> audio(20 * 16'000);
    const auto words = Transcription::recognize(audio, decoder, 0, punctuator, stop.get_token());
    EXPECT_TRUE(words.empty());
    EXPECT_EQ(decoder.fed, 2);
}

// Ends the session at its first sleep: with the whole disc cached and no lead limit, that is at
// the end of the disc.
struct StopAtFirstSleep final : Sleeper {
    std::stop_source &source;
    explicit StopAtFirstSleep(std::stop_source &s) : source(s) {}
    bool sleep(std::stop_token) override
    {
        source.request_stop();
        return false;
    }
};

// Starts utterances but refuses every block of audio.
struct RefusingDecoder final : speech::SpeechDecoder {
    bool startUtterance() override { return true; }
    bool feed(std::span<const std::int16_t>) override { return false; }
    std::vector<speech::DecodedWord> endUtterance() override { return {}; }
};

// A session whose decoder cannot open, or gives up while running, tells the listener why the
// sentences do not come (a failed portion of the portion session is only skipped, by design).
TEST(SessionFailures, AreShownAsStatusTexts)
{
    // A model folder as the sessions look for it; the decoders are the test's.
    const std::filesystem::path modelRoot = test::tempHome() / "models";
    std::filesystem::create_directories(modelRoot / "en-us" / "en-us");
    for (const auto &file : {modelRoot / "en-us" / "en-us" / "mdef", modelRoot / "en-us" / "cmudict-en-us.dict",
                             modelRoot / "en-us" / "en-us.lm.bin"})
        std::ofstream(file) << "model\n";

    // Two seconds of faint noise, then three of a loud tone the pause finder takes for speech.
    test::FakeCache cache(6 * 44'100);
    for (std::int64_t f = 0; f < cache.totalFrames(); ++f) {
        const bool loud = f >= 2 * 44'100 && f < 5 * 44'100;
        const auto level = static_cast<std::int16_t>(loud ? 8'000 * std::sin(f * 0.05) : (f % 7) - 3);
        cache.setFrame(f, level, level);
    }
    cache.fillAll();
    const auto audio = std::make_shared<const test::FakeCache>(cache);

    using Run = decltype(&Transcription::runAnalyzer);
    using Opener = std::function<std::unique_ptr<speech::SpeechDecoder>(const std::filesystem::path &)>;
    const Opener none = [](const std::filesystem::path &) { return nullptr; };
    const Opener refusing = [](const std::filesystem::path &) { return std::make_unique<RefusingDecoder>(); };
    const struct {
        const char *name;
        Run run;
        Opener open;
        std::vector<std::optional<std::string>> statuses;
    } cases[] = {
        {"streaming, no decoder", &Transcription::runAnalyzer, none, {kCouldNotStartText}},
        {"portions, no decoder", &Transcription::runRecognizer, none, {kNotAvailableText}},
        {"streaming, decoder gives up", &Transcription::runAnalyzer, refusing, {std::nullopt, kDecoderStoppedText}},
        {"portions, decoder gives up", &Transcription::runRecognizer, refusing, {std::nullopt}},
    };
    for (const auto &c : cases) {
        std::stop_source stop;
        StopAtFirstSleep sleeper(stop);
        SessionControl control{stop.get_token(), sleeper, modelRoot};
        control.openDecoder = c.open;
        std::vector<std::optional<std::string>> statuses;
        int wordReports = 0;
        c.run(
            audio, 0, "en_US", true, [] { return std::int64_t{0}; },
            [&](std::optional<std::string> status) { statuses.push_back(std::move(status)); },
            [&](std::vector<Word>) { ++wordReports; }, control);
        EXPECT_EQ(statuses, c.statuses) << c.name;
        EXPECT_EQ(wordReports, 0) << c.name;
    }
}

} // namespace
} // namespace harkwell
