#pragma once

// The recogniser that writes what was said: one utterance of up to 30 s at a time, as text with
// its own capitals and punctuation, but with no reliable times (the aligner gives those).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace harkwell::speech {

// Utterances longer than this are cut here by the recogniser.
inline constexpr std::int64_t kLongestRecognition = 30 * 16'000;

struct HeardText {
    std::string text;
    // How sure the recogniser is that nobody speaks in the audio (0 to 1).
    double noSpeechProbability = 0;
    // The mean log probability of the text's tokens: near 0 for clear speech.
    double averageLogProbability = 0;
};

// One recognition: the text, or the engine's words for why there is none.
struct Recognition {
    std::optional<HeardText> heard;
    std::string error;
};

class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    // `audio`: 16 kHz mono. Never throws: an engine failure comes back as an error.
    virtual Recognition recognize(std::span<const std::int16_t> audio) = 0;
};

struct OpenedRecognizer {
    std::unique_ptr<TextRecognizer> recognizer; // nullptr when the model could not be opened
    std::string error;                          // then why
};

// Whisper on CTranslate2 over an installed model folder, computing on the calling thread alone.
// Never throws.
OpenedRecognizer openWhisper(const std::filesystem::path &modelFolder);

} // namespace harkwell::speech
