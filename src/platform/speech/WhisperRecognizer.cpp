// Whisper tiny.en on CTranslate2: the log-mel features of one utterance padded to the model's
// 30 s window, beam search from the English-only prompt without timestamps, and the tokens
// turned back into text through the model's vocabulary.

#include "platform/speech/LogMel.h"
#include "platform/speech/TextRecognizer.h"
#include "platform/speech/WhisperVocabulary.h"

#include "common/Trace.h"

#include <ctranslate2/models/whisper.h>
#include <ctranslate2/utils.h>

#include <map>
#include <mutex>
#include <system_error>

namespace harkwell::speech {
namespace {

// The model's weights are read and quantised once per process and shared by every session's
// replica: a session starts with every seek, and loading takes a good part of a second.
std::shared_ptr<const ctranslate2::models::Model> loadedModel(const std::filesystem::path &folder)
{
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const ctranslate2::models::Model>> models;
    const std::lock_guard guard(lock);
    auto &model = models[folder.string()];
    if (!model)
        model = ctranslate2::models::Model::load(folder.string(), ctranslate2::Device::CPU, 0,
                                                 ctranslate2::ComputeType::INT8);
    return model;
}

class WhisperRecognizer final : public TextRecognizer {
public:
    WhisperRecognizer(std::unique_ptr<ctranslate2::models::WhisperReplica> replica, WhisperVocabulary vocabulary)
        : replica_(std::move(replica)), vocabulary_(std::move(vocabulary))
    {
    }

    Recognition recognize(std::span<const std::int16_t> audio) override
    {
        try {
            // The engine computes on the calling thread: one thread, so that the window and the
            // player keep the rest of the machine.
            ctranslate2::set_num_threads(1);
            samples_.resize(std::min<std::size_t>(audio.size(), kLongestRecognition));
            for (std::size_t i = 0; i < samples_.size(); ++i)
                samples_[i] = static_cast<float>(audio[i]) / 32'768.0F;
            ctranslate2::StorageView features({1, kMelBins, kMelFrames}, mel_.compute(samples_));
            ctranslate2::models::WhisperOptions options;
            options.beam_size = 5;
            options.return_scores = true;
            options.return_no_speech_prob = true;
            const std::vector<std::vector<std::string>> prompt = {{"<|startoftranscript|>", "<|notimestamps|>"}};
            const auto results = replica_->generate(std::move(features), prompt, options);
            if (results.empty() || results.front().sequences.empty())
                return {std::nullopt, "the recogniser gave no result"};
            const auto &result = results.front();
            HeardText heard;
            heard.text = vocabulary_.decode(result.sequences.front());
            heard.noSpeechProbability = result.no_speech_prob;
            heard.averageLogProbability = result.scores.empty() ? 0.0 : result.scores.front();
            return {std::move(heard), {}};
        } catch (const std::exception &error) {
            return {std::nullopt, error.what()};
        }
    }

private:
    std::unique_ptr<ctranslate2::models::WhisperReplica> replica_;
    WhisperVocabulary vocabulary_;
    LogMel mel_;
    std::vector<float> samples_;
};

} // namespace

OpenedRecognizer openWhisper(const std::filesystem::path &modelFolder)
{
    try {
        auto vocabulary = WhisperVocabulary::load(modelFolder / "vocabulary.txt");
        if (!vocabulary)
            return {nullptr, "the model's vocabulary cannot be read"};
        ctranslate2::set_num_threads(1);
        const auto model = loadedModel(modelFolder);
        auto replica = ctranslate2::models::WhisperReplica::create_from_model(*model);
        if (replica->is_multilingual() || replica->n_mels() != static_cast<std::size_t>(kMelBins))
            return {nullptr, "the model is not an English-only Whisper model with 80 mel bins"};
        return {std::make_unique<WhisperRecognizer>(std::move(replica), std::move(*vocabulary)), {}};
    } catch (const std::exception &error) {
        trace(std::string("speech: recogniser could not load ") + modelFolder.string() + ": " + error.what());
        return {nullptr, error.what()};
    }
}

} // namespace harkwell::speech
