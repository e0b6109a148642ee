// The recogniser on PocketSphinx, with the installed model folder.

#include "platform/speech/SpeechDecoder.h"
#include "platform/speech/SphinxModel.h"

#include "common/Trace.h"

#include <cstdio>
#include <string>

namespace harkwell::speech {
namespace {

// PocketSphinx computes one feature frame per 10 ms.
constexpr std::int64_t kSamplesPerFeatureFrame = 160;

// Owns one engine handle and runs one utterance at a time: startUtterance, any number of feed
// calls, then endUtterance, which gives the words with times relative to that utterance.
class SphinxDecoder final : public SpeechDecoder {
public:
    explicit SphinxDecoder(SphinxDecoderHandle decoder) : decoder_(std::move(decoder)) {}

    bool startUtterance() override { return ps_start_utt(decoder_.get()) >= 0; }

    bool feed(std::span<const std::int16_t> samples) override
    {
        // An empty block is accepted without reaching the engine.
        if (samples.empty())
            return true;
        // The last argument 0 tells the engine more blocks may follow, so blocks stream into one
        // utterance.
        return ps_process_raw(decoder_.get(), samples.data(), samples.size(), 0, 0) >= 0;
    }

    std::vector<DecodedWord> endUtterance() override
    {
        std::vector<DecodedWord> words;
        // A failed end gives an empty list, the same as an utterance with no words.
        if (ps_end_utt(decoder_.get()) < 0)
            return words;
        // The decoder numbers its frames on across utterances, and not by any count it reports;
        // the sentence-start mark that opens every best path sits on this utterance's frame 0.
        std::optional<int> base;
        for (ps_seg_t *seg = ps_seg_iter(decoder_.get()); seg != nullptr; seg = ps_seg_next(seg)) {
            int first = 0;
            int last = 0;
            ps_seg_frames(seg, &first, &last);
            const char *token = ps_seg_word(seg);
            // The base is fixed by the first segment alone: "<s>" at frame 500 and a word at
            // frames 520 to 560 give samples (520-500)*160 = 3200 to (561-500)*160 = 9760.
            if (!base)
                base = std::string_view(token) == "<s>" ? first : 0;
            auto text = spokenWord(token);
            // The base is set before this skip, so the sentence mark still anchors the times even
            // though it is not returned.
            if (!text)
                continue;
            words.push_back({std::move(*text), (first - *base) * kSamplesPerFeatureFrame,
                             (last + 1 - *base) * kSamplesPerFeatureFrame});
        }
        return words;
    }

private:
    SphinxDecoderHandle decoder_;
};

std::string number(double value)
{
    char text[32];
    // %g keeps six significant digits, so the default beam 1e-48 becomes "1e-48".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

std::optional<std::string> spokenWord(std::string_view token)
{
    if (token.empty() || token.front() == '<' || token.front() == '[' || token.starts_with("++"))
        return std::nullopt;
    // An alternate pronunciation is named "word(2)".
    if (token.back() == ')') {
        const auto open = token.rfind('(');
        // Requiring open > 0 keeps a token that starts with "(" whole instead of cutting it to
        // nothing.
        if (open != std::string_view::npos && open > 0)
            token = token.substr(0, open);
    }
    return std::string(token);
}

std::unique_ptr<SpeechDecoder> openDecoder(const std::filesystem::path &modelFolder, const DecoderSettings &settings)
{
    const SphinxFiles files = SphinxFiles::in(modelFolder);
    // Missing files give nullptr without a trace line.
    if (!files.present())
        return nullptr;
    const SphinxConfig config = sphinxConfig(files, true,
                                             {{"-beam", number(settings.beam)},
                                              {"-wbeam", number(settings.wordBeam)},
                                              {"-topn", std::to_string(settings.topGaussians)},
                                              {"-ds", std::to_string(settings.downsample)},
                                              {"-fwdflat", settings.secondPass ? "yes" : "no"},
                                              {"-bestpath", settings.bestPath ? "yes" : "no"}});
    // The argument parser yields a null configuration when it refuses a name or value.
    if (!config) {
        trace("speech: decoder settings refused");
        return nullptr;
    }
    // openSphinx first checks the model in a child process, so a broken model file cannot end this
    // process.
    SphinxDecoderHandle decoder = openSphinx(files, config.get());
    if (!decoder) {
        trace("speech: decoder could not load " + modelFolder.string());
        return nullptr;
    }
    return std::make_unique<SphinxDecoder>(std::move(decoder));
}

} // namespace harkwell::speech
