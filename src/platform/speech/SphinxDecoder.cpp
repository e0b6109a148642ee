// The recogniser on PocketSphinx, with the installed model folder.

#include "platform/speech/SpeechDecoder.h"

#include "common/Trace.h"

#include <pocketsphinx.h>

#include <cstdio>
#include <string>
#include <system_error>

namespace harkwell::speech {
namespace {

// PocketSphinx computes one feature frame per 10 ms.
constexpr std::int64_t kSamplesPerFeatureFrame = 160;

struct ConfigRelease {
    void operator()(cmd_ln_t *config) const { cmd_ln_free_r(config); }
};
struct DecoderRelease {
    void operator()(ps_decoder_t *decoder) const { ps_free(decoder); }
};

class SphinxDecoder final : public SpeechDecoder {
public:
    explicit SphinxDecoder(std::unique_ptr<ps_decoder_t, DecoderRelease> decoder) : decoder_(std::move(decoder)) {}

    bool startUtterance() override { return ps_start_utt(decoder_.get()) >= 0; }

    bool feed(std::span<const std::int16_t> samples) override
    {
        if (samples.empty())
            return true;
        return ps_process_raw(decoder_.get(), samples.data(), samples.size(), 0, 0) >= 0;
    }

    std::vector<DecodedWord> endUtterance() override
    {
        std::vector<DecodedWord> words;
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
            if (!base)
                base = std::string_view(token) == "<s>" ? first : 0;
            auto text = spokenWord(token);
            if (!text)
                continue;
            words.push_back({std::move(*text), (first - *base) * kSamplesPerFeatureFrame,
                             (last + 1 - *base) * kSamplesPerFeatureFrame});
        }
        return words;
    }

private:
    std::unique_ptr<ps_decoder_t, DecoderRelease> decoder_;
};

std::string number(double value)
{
    char text[32];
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
        if (open != std::string_view::npos && open > 0)
            token = token.substr(0, open);
    }
    return std::string(token);
}

std::unique_ptr<SpeechDecoder> openDecoder(const std::filesystem::path &modelFolder, const DecoderSettings &settings)
{
    const std::string name = modelFolder.filename().string();
    const std::string hmm = (modelFolder / name).string();
    const std::string lm = (modelFolder / (name + ".lm.bin")).string();
    const std::string dict = (modelFolder / ("cmudict-" + name + ".dict")).string();
    std::error_code error;
    if (!std::filesystem::is_directory(hmm, error) || !std::filesystem::is_regular_file(lm, error) ||
        !std::filesystem::is_regular_file(dict, error))
        return nullptr;

    const std::string beam = number(settings.beam);
    const std::string wordBeam = number(settings.wordBeam);
    const std::string topn = std::to_string(settings.topGaussians);
    const std::string ds = std::to_string(settings.downsample);
    // The engine's own silence removal is off: it would drop frames from the timeline and
    // shift every word after a pause.
    std::unique_ptr<cmd_ln_t, ConfigRelease> config(
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-lm", lm.c_str(), "-dict", dict.c_str(),
                    "-remove_silence", "no", "-logfn", "/dev/null", "-beam", beam.c_str(), "-wbeam", wordBeam.c_str(),
                    "-topn", topn.c_str(), "-ds", ds.c_str(), "-fwdflat", settings.secondPass ? "yes" : "no",
                    "-bestpath", settings.bestPath ? "yes" : "no", nullptr));
    if (!config) {
        trace("speech: decoder settings refused");
        return nullptr;
    }
    std::unique_ptr<ps_decoder_t, DecoderRelease> decoder(ps_init(config.get()));
    if (!decoder) {
        trace("speech: decoder could not load " + modelFolder.string());
        return nullptr;
    }
    return std::make_unique<SphinxDecoder>(std::move(decoder));
}

} // namespace harkwell::speech
