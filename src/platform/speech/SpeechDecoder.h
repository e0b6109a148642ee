#pragma once

// The recogniser the speech sessions talk to: 16 kHz mono audio in, timed words out. One
// decoder serves one session on one thread; it is not shared.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace harkwell::speech {

// The recogniser hears 16 kHz mono.
inline constexpr int kRecognizerRate = 16'000;

// CD frames (44.1 kHz) in `samples` of the recogniser's rate, rounded toward zero.
inline std::int64_t framesOfRecognizerSamples(std::int64_t samples)
{
    return static_cast<std::int64_t>(static_cast<double>(samples) / kRecognizerRate * 44'100.0);
}

// One recognised word. Times are 16 kHz sample offsets from the first sample of its utterance.
struct DecodedWord {
    std::string text;
    std::int64_t startSample = 0;
    std::int64_t endSample = 0;
    bool operator==(const DecodedWord &) const = default;
};

// The search's breadth: the defaults are the measured balance of accuracy against speed on
// natural speech (see bench/SpeechDecoding.cpp).
struct DecoderSettings {
    double beam = 1e-48;
    double wordBeam = 7e-29;
    int topGaussians = 4;    // Gaussians scored per senone
    int downsample = 1;      // score every n-th frame
    bool secondPass = false; // flat lexicon rescoring after the tree search
    bool bestPath = false;   // lattice best path after the searches
};

class SpeechDecoder {
public:
    virtual ~SpeechDecoder() = default;
    virtual bool startUtterance() = 0;
    virtual bool feed(std::span<const std::int16_t> samples) = 0;
    // Ends the utterance and gives its words in order: silence, fillers and sentence marks left
    // out, alternate-pronunciation marks removed.
    virtual std::vector<DecodedWord> endUtterance() = 0;
};

// The decoder over the model folder, or nullptr when the folder does not hold a usable model.
std::unique_ptr<SpeechDecoder> openDecoder(const std::filesystem::path &modelFolder,
                                           const DecoderSettings &settings = {});

// The word as it is shown, or nothing for a token that is not a word ("<sil>", "[NOISE]",
// "<s>"): "read(2)" gives "read".
std::optional<std::string> spokenWord(std::string_view token);

} // namespace harkwell::speech
