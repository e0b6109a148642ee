// Alignment on PocketSphinx: a grammar that allows exactly the given words in their order, with
// the engine's own silences and noises between them, searched over the audio.

#include "platform/speech/Onsets.h"
#include "platform/speech/SpeechDecoder.h"
#include "platform/speech/SphinxModel.h"
#include "platform/speech/WordAligner.h"

#include "common/Trace.h"

#include <sphinxbase/fsg_model.h>

#include <cstdlib>

namespace harkwell::speech {
namespace {

constexpr std::int64_t kSamplesPerFeatureFrame = 160; // 10 ms
constexpr const char *kSearchName = "align";

class SphinxAligner final : public WordAligner {
public:
    explicit SphinxAligner(SphinxDecoderHandle decoder) : decoder_(std::move(decoder)) {}

    bool knows(std::string_view word) const override { return !pronunciation(word).empty(); }

    std::optional<std::vector<SampleRange>> align(std::span<const std::int16_t> audio,
                                                  const std::vector<std::string> &words) override
    {
        if (words.empty() || audio.empty() || !useGrammarOf(words))
            return std::nullopt;
        if (ps_start_utt(decoder_.get()) < 0)
            return std::nullopt;
        const bool fed = ps_process_raw(decoder_.get(), audio.data(), audio.size(), 0, 1) >= 0;
        if (ps_end_utt(decoder_.get()) < 0 || !fed)
            return std::nullopt;
        std::vector<SampleRange> ranges;
        for (ps_seg_t *seg = ps_seg_iter(decoder_.get()); seg != nullptr; seg = ps_seg_next(seg)) {
            const auto word = spokenWord(ps_seg_word(seg));
            if (!word)
                continue;
            // A search that could not reach the grammar's end gives the best partial path: it
            // does not place the words that were said.
            if (ranges.size() >= words.size() || *word != words[ranges.size()]) {
                ps_seg_free(seg);
                return std::nullopt;
            }
            int first = 0;
            int last = 0;
            ps_seg_frames(seg, &first, &last);
            ranges.push_back({first * kSamplesPerFeatureFrame, (last + 1) * kSamplesPerFeatureFrame});
        }
        if (ranges.size() != words.size())
            return std::nullopt;
        std::vector<bool> stops;
        for (const std::string &word : words)
            stops.push_back(beginsWithStop(word));
        startAtOnsets(audio, ranges, stops);
        return ranges;
    }

private:
    // The word's phones as the dictionary writes them ("K AE T"), or nothing.
    std::string pronunciation(std::string_view word) const
    {
        if (word.empty())
            return {};
        const std::string text(word);
        char *phones = ps_lookup_word(decoder_.get(), text.c_str());
        std::string out = phones != nullptr ? phones : "";
        std::free(phones);
        return out;
    }

    bool beginsWithStop(std::string_view word) const
    {
        const std::string phones = pronunciation(word);
        const std::string first = phones.substr(0, phones.find(' '));
        return first == "P" || first == "T" || first == "K" || first == "B" || first == "D" || first == "G" ||
               first == "CH" || first == "JH";
    }

    // A chain of states, one word from each to the next; the engine adds its optional silence
    // and noise loops at every state.
    bool useGrammarOf(const std::vector<std::string> &words)
    {
        const auto states = static_cast<std::int32_t>(words.size() + 1);
        fsg_model_t *grammar = fsg_model_init(kSearchName, ps_get_logmath(decoder_.get()), 1.0F, states);
        if (grammar == nullptr)
            return false;
        grammar->start_state = 0;
        grammar->final_state = states - 1;
        for (std::int32_t i = 0; i + 1 < states; ++i) {
            const int word = fsg_model_word_add(grammar, words[static_cast<std::size_t>(i)].c_str());
            fsg_model_trans_add(grammar, i, i + 1, 0, word);
        }
        const bool set =
            ps_set_fsg(decoder_.get(), kSearchName, grammar) >= 0 && ps_set_search(decoder_.get(), kSearchName) >= 0;
        fsg_model_free(grammar);
        return set;
    }

    SphinxDecoderHandle decoder_;
};

} // namespace

std::unique_ptr<WordAligner> openAligner(const std::filesystem::path &modelFolder)
{
    const SphinxFiles files = SphinxFiles::in(modelFolder);
    // The grammar replaces the language model, which is never loaded. Silence between words is
    // made more likely than in free recognition, so that a pause goes to a silence rather than
    // to the word after it.
    const SphinxConfig config = sphinxConfig(files, false, {{"-silprob", "0.3"}});
    SphinxDecoderHandle decoder = openSphinx(files, config.get());
    if (!decoder) {
        trace("speech: aligner could not load " + modelFolder.string());
        return nullptr;
    }
    return std::make_unique<SphinxAligner>(std::move(decoder));
}

} // namespace harkwell::speech
