#pragma once

// The two speech sessions over the disc cache, and the pure steps they are made of.

#include "transcription/CacheReader.h"
#include "transcription/Sleeper.h"
#include "transcription/Word.h"

#include "platform/speech/Punctuation.h"
#include "platform/speech/SpeechDecoder.h"
#include "platform/speech/SpeechModels.h"
#include "platform/speech/TextRecognizer.h"
#include "platform/speech/WordAligner.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace harkwell {

using StatusReport = std::function<void(std::optional<std::string>)>;
using WordsReport = std::function<void(std::vector<Word>)>;

// One stretch of recognised text with the time of its audio, in seconds on the session's
// timeline; a stretch without a time names no audio.
struct TimedRun {
    struct Range {
        double start = 0;
        double duration = 0;
    };
    std::string text;
    std::optional<Range> range;
};

// What a session needs besides the contract's arguments: how it is stopped, how it sleeps, where
// the models are and how its engines are opened (empty openers: the installed engines).
struct SessionControl {
    std::stop_token stop;
    Sleeper &sleeper;
    std::filesystem::path modelRoot = speech::kSystemModelRoot;    // the aligner's and the portion decoder's
    std::filesystem::path whisperRoot = speech::kWhisperModelRoot; // the streaming recogniser's
    speech::DecoderSettings decoder = {};
    std::function<std::unique_ptr<speech::SpeechDecoder>(const std::filesystem::path &)> openDecoder = {};
    std::function<speech::OpenedRecognizer(const std::filesystem::path &)> openRecognizer = {};
    std::function<std::unique_ptr<speech::WordAligner>(const std::filesystem::path &)> openAligner = {};

    std::unique_ptr<speech::SpeechDecoder> decoderFor(const std::filesystem::path &modelFolder) const
    {
        return openDecoder ? openDecoder(modelFolder) : speech::openDecoder(modelFolder, decoder);
    }
    speech::OpenedRecognizer recognizerFor(const std::filesystem::path &modelFolder) const
    {
        return openRecognizer ? openRecognizer(modelFolder) : speech::openWhisper(modelFolder);
    }
    std::unique_ptr<speech::WordAligner> alignerFor(const std::filesystem::path &modelFolder) const
    {
        return openAligner ? openAligner(modelFolder) : speech::openAligner(modelFolder);
    }
};

struct Transcription {
    Transcription() = delete;

    // The streaming session: one-second blocks gathered into utterances ended at pauses, each
    // recognised and then aligned for its words' frames; words keep the disc frames of their own
    // audio, also after a jump.
    static void runAnalyzer(std::shared_ptr<const CacheReader> audio, std::int64_t from, const std::string &locale,
                            bool unlimited, std::function<std::int64_t()> playhead, StatusReport onStatus,
                            WordsReport onWords, const SessionControl &control);

    // The portion session: up to 20 s at a time, a full portion cut at its quietest tenth of a
    // second, each portion recognised on its own.
    static void runRecognizer(std::shared_ptr<const CacheReader> audio, std::int64_t from, const std::string &locale,
                              bool unlimited, std::function<std::int64_t()> playhead, StatusReport onStatus,
                              WordsReport onWords, const SessionControl &control);

    // The length of a full portion cut at the middle of the quietest 0.1 s of its last 4 s.
    static std::int64_t quietCut(const CacheReader &audio, std::int64_t from, std::int64_t count);

    // The words of one result: runs split at white space, each run's time shared among its
    // pieces; a piece of punctuation joins the word before it.
    static std::vector<Word> words(const std::vector<TimedRun> &runs, std::int64_t base);

    // Recognises one portion of 16 kHz mono audio; words are based at `base`.
    // Fed in one-second steps with a look at `stop` between them, so that a cancelled session
    // leaves a long portion within about a second (it then gives no words).
    // `quietAfter`: 16 kHz samples of quiet known to follow the audio, for the punctuation of
    // its last word.
    static std::vector<Word> recognize(std::span<const std::int16_t> audio16k, speech::SpeechDecoder &decoder,
                                       std::int64_t base, speech::Punctuator &punctuator, const std::stop_token &stop,
                                       std::int64_t quietAfter = 0);
};

// The status texts.
inline constexpr const char *kNotAvailableText =
    "Sentence display is not available for this language on this computer.";
inline constexpr const char *kCouldNotStartText = "Sentence display could not start.";
// Followed by the engine's own words: the recogniser could not be opened, or failed while running.
inline constexpr const char *kCouldNotStartPrefix = "Sentence display could not start: ";
inline constexpr const char *kStoppedPrefix = "Sentence display stopped: ";

} // namespace harkwell
