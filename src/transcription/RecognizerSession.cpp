// The portion session: each portion of up to 20 s is resampled and recognised on its own, its
// words based on the portion's first frame.

#include "transcription/Feeding.h"
#include "transcription/Transcription.h"

#include "common/Frames.h"
#include "common/Trace.h"
#include "platform/speech/PauseDetector.h"
#include "platform/speech/Resampler.h"

#include <string>

namespace harkwell {
namespace {

constexpr std::int64_t kLongestPortion = 882'000; // 20 s
constexpr std::int64_t kSpeechMargin = speech::kRecognizerRate / 4;

} // namespace

void Transcription::runRecognizer(std::shared_ptr<const CacheReader> audio, std::int64_t from,
                                  const std::string &locale, bool unlimited, std::function<std::int64_t()> playhead,
                                  StatusReport onStatus, WordsReport onWords, const SessionControl &control)
{
    const std::string second = std::to_string(from / kFramesPerSecond);
    trace("speech: older recognizer, from " + second + " s");
    const auto folder = speech::modelFolder(locale, control.modelRoot);
    if (!folder) {
        onStatus(kNotAvailableText);
        return;
    }
    // A model that does not open is no recogniser for the language.
    std::unique_ptr<speech::SpeechDecoder> decoder = control.decoderFor(*folder);
    if (!decoder) {
        onStatus(kNotAvailableText);
        return;
    }
    onStatus(std::nullopt);

    speech::Punctuator punctuator;
    std::vector<std::int16_t> converted;
    std::int64_t expected = from;
    const std::int64_t total = audio->totalFrames();
    const FeedContext context{*audio, from, unlimited, std::move(playhead), control.stop, control.sleeper};
    const auto handOver = [&](std::int64_t position, std::int64_t count) -> std::optional<std::int64_t> {
        if (total - position >= kLongestPortion && count == kLongestPortion)
            count = quietCut(*audio, position, count);
        if (position != expected)
            punctuator.restart();
        speech::Resampler resampler;
        if (!resampler.valid())
            return std::nullopt;
        converted.clear();
        resampler.process({audio->samples() + 2 * position, static_cast<std::size_t>(2 * count)}, converted);
        resampler.flush(converted);
        expected = position + count;
        // Only the stretch that holds speech is decoded, placed by its own first frame: long
        // quiet would pull the decoder's running normalisation away from the voice.
        const speech::SampleSpan span = speech::speechSpan(converted, kSpeechMargin);
        if (span.end <= span.begin)
            return count;
        const std::int64_t base =
            position + static_cast<std::int64_t>(static_cast<double>(span.begin) * 44'100.0 / speech::kRecognizerRate);
        const auto speech = std::span<const std::int16_t>(converted).subspan(
            static_cast<std::size_t>(span.begin), static_cast<std::size_t>(span.end - span.begin));
        const auto quietAfter = static_cast<std::int64_t>(converted.size()) - span.end;
        std::vector<Word> words = recognize(speech, *decoder, base, punctuator, control.stop, quietAfter);
        trace("speech: " + std::to_string(words.size()) + " words");
        if (!words.empty() && !control.stop.stop_requested())
            onWords(std::move(words));
        return count;
    };
    if (control.stop.stop_requested()) {
        trace("speech: older recognizer from " + second + " s closed");
        return;
    }
    if (feedLoop(context, kLongestPortion, handOver) == FeedEnd::sleepCancelled)
        trace("speech: older recognizer ended with cancelled");
    trace("speech: older recognizer from " + second + " s closed");
}

} // namespace harkwell
