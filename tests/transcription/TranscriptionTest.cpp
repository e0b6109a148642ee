/*
 * Checks the parts of Transcription against scripted engines and a FakeCache. It covers where
 * quietCut cuts inside a portion's quiet tenths of a second, how words splits timed text runs into
 * words placed in frames, how recognize feeds a decoder one second at a time and punctuates the
 * result, and the status texts and word placement of the two session runners. The scripted
 * decoder, recogniser and aligner reach the sessions through SessionControl's open functions.
 * ModelFolders writes placeholder model files where the sessions look for them, so the runners get
 * as far as opening engines. toneBetweenQuiet gives a 7 s disc whose only speech-like stretch is a
 * 3 s tone.
 */
#include "transcription/Transcription.h"
#include "transcription/Utterances.h"

#include "EndAtFirstSleep.h"
#include "FakeCache.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace harkwell {
namespace {

// 882'000 frames is 20 s at 44.1 kHz, one full portion.
constexpr std::int64_t kFull = 882'000;

// A full portion at frame 1,000 whose last 4 s hold 40 windows of 0.1 s; `level(k, offset)`
// gives the left sample of frame `offset` in window k, the right channel stays loud.
std::int64_t cutWith(const std::function<std::int16_t(int, std::int64_t)> &level)
{
    const std::int64_t from = 1'000;
    test::FakeCache cache(from + kFull);
    // Both channels are loud everywhere at first, so only the 40 windows in the last 176'400
    // frames (4 s) can differ.
    for (std::int64_t f = 0; f < kFull; ++f)
        cache.setFrame(from + f, 8'000, 30'000);
    for (int k = 0; k < 40; ++k)
        for (std::int64_t offset = 0; offset < 4'410; ++offset)
            cache.setFrame(from + kFull - 176'400 + 4'410 * k + offset, level(k, offset), 30'000);
    // The returned cut counts frames from `from`. Window k starts 705'600 + 4'410·k in, so its
    // middle is 705'600 + 4'410·k + 2'205.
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
    // By that formula, window 0 gives 707'805, window 39 gives 879'795, window 10 gives 751'905
    // and window 3 gives 721'035. In the negative case every other window sits at 32'767, so
    // -32'768 makes window 7 the loudest and window 0 wins the tie. In the last case every frame
    // of window 3 that is read holds 0, so that window looks silent. The loud right channel never
    // stops a window from being chosen.
    for (const auto &c : cases)
        EXPECT_EQ(cutWith(c.level), c.cut) << c.name;
}

struct Expected {
    std::string text;
    std::int64_t start;
    std::int64_t end;
};

// A Range is a start and a length in seconds, scaled by 44'100 and shifted by base, and a run's
// time is shared evenly among its words. For example, {1.0, 1.0} spans 44'100..88'200, so "Hello,"
// and "world." get 22'050 frames each; with base 441'000, {0.5, 0.5} gives 463'050..485'100.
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
            // Every word gets a non-null id, and neighbouring words never share one.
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
    // endUtterance returns `words` unchanged; `fed` counts feed calls, and once it reaches
    // stopAfter the source, if set, is asked to stop.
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
    // Decoder times are 16 kHz samples, and 8'000 samples are 22'050 frames. So "i" at
    // 8'000..12'000 lands at 463'050..474'075 after the 441'000 base, and "then" at 40'000 lands
    // at 551'250.
    decoder.words = {{"so", 0, 8'000}, {"i", 8'000, 12'000}, {"left", 12'000, 16'000}, {"then", 40'000, 44'000}};
    speech::Punctuator punctuator;
    // 48'000 samples are 3 s, which is fed as three one-second blocks.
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
    // With 20 s of audio, the stop raised on the second feed must end the feeding there and
    // discard the words.
    decoder.stopAfter = 2;
    speech::Punctuator punctuator;
    const std::vector<std::int16_t> audio(20 * 16'000);
    const auto words = Transcription::recognize(audio, decoder, 0, punctuator, stop.get_token());
    EXPECT_TRUE(words.empty());
    EXPECT_EQ(decoder.fed, 2);
}

// Starts utterances but refuses every block of audio.
struct RefusingDecoder final : speech::SpeechDecoder {
    bool startUtterance() override { return true; }
    bool feed(std::span<const std::int16_t>) override { return false; }
    std::vector<speech::DecodedWord> endUtterance() override { return {}; }
};

// Writes the same text for every utterance, or fails with an engine's words.
struct ScriptedRecognizer final : speech::TextRecognizer {
    speech::HeardText heard;
    std::string error;
    std::vector<std::size_t> *lengths = nullptr; // of the utterances it was given, kept by the test
    // Records each utterance's length, then returns either no text with the error or the scripted
    // text.
    speech::Recognition recognize(std::span<const std::int16_t> audio) override
    {
        if (lengths != nullptr)
            lengths->push_back(audio.size());
        if (!error.empty())
            return {std::nullopt, error};
        return {heard, {}};
    }
};

// Knows every word but those listed, and places the words it is asked for one after another,
// `spacing` samples apart; or places nothing.
struct ScriptedAligner final : speech::WordAligner {
    std::vector<std::string> unknown;
    std::int64_t spacing = 1'600;
    bool places = true;
    std::vector<std::vector<std::string>> *asked = nullptr; // the words it was asked for, kept by the test
    bool knows(std::string_view word) const override { return std::ranges::find(unknown, word) == unknown.end(); }
    std::optional<std::vector<speech::SampleRange>> align(std::span<const std::int16_t>,
                                                          const std::vector<std::string> &words) override
    {
        if (asked != nullptr)
            asked->push_back(words);
        if (!places)
            return std::nullopt;
        // Word i of a request is placed at (i + 1)·spacing through (i + 1)·spacing + spacing/2
        // samples. With 1'600 that gives 1'600..2'400, 3'200..4'000, 4'800..5'600 and so on.
        std::vector<speech::SampleRange> ranges;
        for (std::size_t i = 0; i < words.size(); ++i)
            ranges.push_back(
                {static_cast<std::int64_t>(i + 1) * spacing, static_cast<std::int64_t>(i + 1) * spacing + spacing / 2});
        return ranges;
    }
};

// Model folders as the sessions look for them; the engines are the test's.
struct ModelFolders {
    // Creates the directory layout under the test home and fills it with one-line placeholder
    // files; each test supplies its engines through SessionControl.
    std::filesystem::path sphinx = test::tempHome() / "models";
    std::filesystem::path whisper = test::tempHome() / "weights";
    ModelFolders()
    {
        std::filesystem::create_directories(sphinx / "en-us" / "en-us");
        std::filesystem::create_directories(whisper / "whisper-tiny.en");
        for (const auto &file :
             {sphinx / "en-us" / "en-us" / "mdef", sphinx / "en-us" / "cmudict-en-us.dict",
              sphinx / "en-us" / "en-us.lm.bin", whisper / "whisper-tiny.en" / "model.bin",
              whisper / "whisper-tiny.en" / "config.json", whisper / "whisper-tiny.en" / "vocabulary.txt"})
            std::ofstream(file) << "model\n";
    }
};

// Two seconds of faint noise, then three of a loud tone the pause finder takes for speech, then
// quiet again.
std::shared_ptr<const test::FakeCache> toneBetweenQuiet()
{
    test::FakeCache cache(7 * 44'100);
    for (std::int64_t f = 0; f < cache.totalFrames(); ++f) {
        const bool loud = f >= 2 * 44'100 && f < 5 * 44'100;
        // The tone is a sine of amplitude 8'000, while the quiet parts cycle through levels -3..3.
        const auto level = static_cast<std::int16_t>(loud ? 8'000 * std::sin(f * 0.05) : (f % 7) - 3);
        cache.setFrame(f, level, level);
    }
    cache.fillAll();
    return std::make_shared<const test::FakeCache>(cache);
}

struct Heard {
    std::vector<std::optional<std::string>> statuses;
    std::vector<Word> words;
    int wordReports = 0;
};

// Runs a session from `from` with the playhead held at 0, collecting every status and counting the
// onWords calls.
Heard runSession(decltype(&Transcription::runAnalyzer) run, const SessionControl &control,
                 const std::shared_ptr<const test::FakeCache> &audio, std::int64_t from = 0)
{
    Heard heard;
    run(
        audio, from, "en_US", true, [] { return std::int64_t{0}; },
        [&](std::optional<std::string> status) { heard.statuses.push_back(std::move(status)); },
        [&](std::vector<Word> words) {
            ++heard.wordReports;
            heard.words.insert(heard.words.end(), words.begin(), words.end());
        },
        control);
    return heard;
}

// A session whose engines cannot open, or give up while running, tells the listener why the
// sentences do not come (a failed portion of the portion session is only skipped, by design).
TEST(SessionFailures, AreShownAsStatusTexts)
{
    const ModelFolders models;
    const auto audio = toneBetweenQuiet();
    using Run = decltype(&Transcription::runAnalyzer);
    // A missing aligner gives kCouldNotStartText. A recogniser's open error is appended to
    // kCouldNotStartPrefix. An error while running comes after a first nullopt status, under
    // kStoppedPrefix. A missing decoder gives kNotAvailableText, and a decoder that refuses audio
    // leaves only the nullopt because its portion is skipped.
    const struct {
        const char *name;
        Run run;
        std::function<void(SessionControl &)> engines;
        std::vector<std::optional<std::string>> statuses;
    } cases[] = {
        {"streaming, no aligner",
         &Transcription::runAnalyzer,
         [](SessionControl &c) { c.openAligner = [](const std::filesystem::path &) { return nullptr; }; },
         {kCouldNotStartText}},
        {"streaming, damaged weights",
         &Transcription::runAnalyzer,
         [](SessionControl &c) {
             c.openAligner = [](const std::filesystem::path &) { return std::make_unique<ScriptedAligner>(); };
             c.openRecognizer = [](const std::filesystem::path &) {
                 return speech::OpenedRecognizer{nullptr, "bad weights"};
             };
         },
         {std::string(kCouldNotStartPrefix) + "bad weights"}},
        {"streaming, the engine fails while running",
         &Transcription::runAnalyzer,
         [](SessionControl &c) {
             c.openAligner = [](const std::filesystem::path &) { return std::make_unique<ScriptedAligner>(); };
             c.openRecognizer = [](const std::filesystem::path &) {
                 auto recognizer = std::make_unique<ScriptedRecognizer>();
                 recognizer->error = "out of memory";
                 return speech::OpenedRecognizer{std::move(recognizer), {}};
             };
         },
         {std::nullopt, std::string(kStoppedPrefix) + "out of memory"}},
        {"portions, no decoder",
         &Transcription::runRecognizer,
         [](SessionControl &c) { c.openDecoder = [](const std::filesystem::path &) { return nullptr; }; },
         {kNotAvailableText}},
        {"portions, decoder gives up",
         &Transcription::runRecognizer,
         [](SessionControl &c) {
             c.openDecoder = [](const std::filesystem::path &) { return std::make_unique<RefusingDecoder>(); };
         },
         {std::nullopt}},
    };
    for (const auto &c : cases) {
        std::stop_source stop;
        test::EndAtFirstSleep sleeper(stop);
        // The stop token, sleeper and model folders are set first; c.engines then replaces the
        // open functions that the case needs.
        SessionControl control{stop.get_token(), sleeper, models.sphinx, models.whisper};
        c.engines(control);
        const Heard heard = runSession(c.run, control, audio);
        EXPECT_EQ(heard.statuses, c.statuses) << c.name;
        // No case may report any words.
        EXPECT_EQ(heard.wordReports, 0) << c.name;
    }
}

// The streaming session hands the recogniser only the stretch that holds speech, asks the
// aligner for the words it knows, and places every written word on the disc in order: aligned
// words at their own frames, the others between them; a result the recogniser holds for no
// speech, or that the aligner cannot place, gives nothing.
TEST(StreamingSession, PlacesTheRecognisersWordsWhereTheAlignerFindsThem)
{
    const ModelFolders models;
    const auto audio = toneBetweenQuiet();
    const std::int64_t from = 44'100 / 2; // the stream's first sample is this frame
    struct Setup {
        speech::HeardText heard;
        bool places = true;
    };
    struct Seen {
        std::vector<std::size_t> lengths;
        std::vector<std::vector<std::string>> asked;
    };
    // Each run builds fresh engines that take their text and placing from `setup` and write what
    // they were given into `seen`.
    const auto run = [&](const Setup &setup, Seen &seen) {
        std::stop_source stop;
        test::EndAtFirstSleep sleeper(stop);
        SessionControl control{stop.get_token(), sleeper, models.sphinx, models.whisper};
        control.openAligner = [&](const std::filesystem::path &) {
            auto made = std::make_unique<ScriptedAligner>();
            made->unknown = {"1984"};
            made->places = setup.places;
            made->asked = &seen.asked;
            return made;
        };
        control.openRecognizer = [&](const std::filesystem::path &) {
            auto made = std::make_unique<ScriptedRecognizer>();
            made->heard = setup.heard;
            made->lengths = &seen.lengths;
            return speech::OpenedRecognizer{std::move(made), {}};
        };
        return runSession(&Transcription::runAnalyzer, control, audio, from);
    };

    Seen seen;
    const Heard heard = run({{"Well-known in 1984, wasn't it?", 0.01, -0.2}}, seen);
    // One utterance: the 3 s of tone with a margin, not the quiet around it.
    ASSERT_EQ(seen.lengths.size(), 1U);
    // 3 s of tone plus the margin on each side comes to about 3.4 s, or 54'400 samples, within
    // ±0.15 s.
    EXPECT_NEAR(static_cast<double>(seen.lengths[0]), 3.4 * 16'000, 0.15 * 16'000);
    ASSERT_EQ(seen.asked.size(), 1U);
    // The hyphen splits "Well-known", capitals and punctuation are stripped, and "1984" is left
    // out because the aligner does not know it.
    EXPECT_EQ(seen.asked[0], (std::vector<std::string>{"well", "known", "in", "wasn't", "it"}));
    ASSERT_EQ(heard.wordReports, 1);
    ASSERT_EQ(heard.words.size(), 5U);
    EXPECT_EQ(heard.words[0].text, "Well-known");
    // "1984," keeps its punctuation and is placed in the gap between the end of "in" at sample
    // 5'600 and the start of "wasn't" at 6'400.
    EXPECT_EQ(heard.words[2].text, "1984,");
    EXPECT_EQ(heard.words[3].text, "wasn't");
    EXPECT_EQ(heard.words.back().text, "it?");
    // The utterance begins 0.2 s before the tone at 2 s; the aligner's samples count from there.
    const auto frameOf = [&](std::int64_t sample) {
        // From the stream start to the tone is (88'200 - 22'050)·16'000/44'100 = 24'000 samples,
        // less the margin. Aligner sample s then maps to from + (24'000 - kUtteranceMargin +
        // s)·44'100/16'000 frames.
        const std::int64_t utteranceStart = (2 * 44'100 - from) * 16'000 / 44'100 - kUtteranceMargin;
        return from + static_cast<std::int64_t>(static_cast<double>(utteranceStart + sample) * 44'100.0 / 16'000);
    };
    // Within one 10 ms step of the pause finder.
    EXPECT_NEAR(heard.words[0].start, frameOf(1'600), 450); // "well"
    EXPECT_NEAR(heard.words[0].end, frameOf(4'000), 450);   // "known" ends
    EXPECT_NEAR(heard.words[2].start, frameOf(5'600), 450); // after "in"
    EXPECT_NEAR(heard.words[2].end, frameOf(6'400), 450);   // before "wasn't"
    // Words must come in order, with none overlapping the one before it.
    for (std::size_t i = 1; i < heard.words.size(); ++i)
        EXPECT_GE(heard.words[i].start, heard.words[i - 1].end) << i;

    // Each result here must give no words. The first two fail on the numbers the recogniser
    // returns with its text, the third because the aligner places nothing, and the last because
    // the aligner knows none of its words.
    const struct {
        const char *name;
        Setup setup;
    } nothing[] = {
        {"no speech", {{"Thank you.", 0.9, -0.3}}},
        {"unsure with some doubt", {{"I'll see you soon.", 0.4, -1.4}}},
        {"not placed", {{"He was not an old man.", 0.01, -0.1}, false}},
        {"nothing the aligner knows", {{"1984", 0.01, -0.1}}},
    };
    for (const auto &c : nothing) {
        Seen ignored;
        const Heard none = run(c.setup, ignored);
        EXPECT_EQ(none.wordReports, 0) << c.name;
    }
}

} // namespace
} // namespace harkwell
