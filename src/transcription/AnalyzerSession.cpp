// The streaming session: the cache's seconds go one by one into a single decoder; an utterance
// ends at a pause in the speech and its words are reported then.

#include "transcription/Feeding.h"
#include "transcription/Transcription.h"

#include "common/Frames.h"
#include "common/Trace.h"
#include "platform/speech/PauseDetector.h"
#include "platform/speech/Resampler.h"

#include <algorithm>
#include <string>

namespace harkwell {
namespace {

// An utterance ends at a pause as long as the one that ends a sentence, so that its last word
// ends a sentence too, and shorter pauses fall between two words of one utterance.
constexpr std::int64_t kUtterancePause = speech::kSentencePauseSamples;
// An utterance without a pause is ended after this long: its words are held until it ends, and
// the session keeps at most 30 s ahead, so a longer one would let the playhead reach audio
// whose words have not come yet.
constexpr std::int64_t kLongestUtterance = 12 * speech::kRecognizerRate;

class Stream {
public:
    Stream(speech::SpeechDecoder &decoder, const CacheReader &audio, const WordsReport &onWords,
           const std::stop_token &stop)
        : decoder_(decoder), audio_(audio), onWords_(onWords), stop_(stop)
    {
    }

    // Takes one block. A block that does not continue the one before (a jump) first closes the
    // utterance in progress: the words of each stretch are placed at their own disc frames.
    bool take(std::int64_t position, std::int64_t count)
    {
        if (open_ && position != expected_) {
            finish(false);
            punctuator_.restart();
        }
        block_.clear();
        resampler_.process({audio_.samples() + 2 * position, static_cast<std::size_t>(2 * count)}, block_);
        pauses_.feed(block_);
        expected_ = position + count;
        // Quiet before anyone speaks is not given to the decoder: its running normalisation would
        // drift to the silence and mishear the first words after it.
        if (!open_ && !pauses_.heardSpeech())
            return true;
        if (!open_) {
            if (!decoder_.startUtterance())
                return false;
            open_ = true;
            base_ = position;
            fed_ = 0;
        }
        if (!decoder_.feed(block_))
            return false;
        fed_ += static_cast<std::int64_t>(block_.size());
        const bool atEnd = expected_ >= audio_.totalFrames();
        if (pauses_.atPause() || fed_ >= kLongestUtterance || atEnd)
            finish(pauses_.atPause() || atEnd);
        return true;
    }

    bool resamplerReady() const { return resampler_.valid(); }

private:
    // `sentenceEnds`: the utterance ends at a sentence pause (or the disc ends), so its last
    // word ends a sentence whatever the decoder's own word end says.
    void finish(bool sentenceEnds)
    {
        block_.clear();
        resampler_.flush(block_);
        decoder_.feed(block_);
        fed_ += static_cast<std::int64_t>(block_.size());
        std::vector<speech::DecodedWord> decoded = decoder_.endUtterance();
        open_ = false;
        pauses_.reset();
        const std::int64_t quietAfter = sentenceEnds ? speech::kSentencePauseSamples : 0;
        const std::int64_t lastEnd = decoded.empty() ? 0 : decoded.back().endSample;
        punctuator_.apply(decoded, std::max(fed_, lastEnd + quietAfter));
        std::vector<Word> words = Transcription::words(Transcription::runsOf(decoded), base_);
        trace("speech: " + std::to_string(words.size()) + " words");
        if (!words.empty() && !stop_.stop_requested())
            onWords_(std::move(words));
    }

    speech::SpeechDecoder &decoder_;
    const CacheReader &audio_;
    const WordsReport &onWords_;
    const std::stop_token &stop_;
    speech::Resampler resampler_;
    speech::PauseDetector pauses_{kUtterancePause};
    speech::Punctuator punctuator_;
    std::vector<std::int16_t> block_;
    bool open_ = false;
    std::int64_t base_ = 0;     // disc frame of the utterance's first sample
    std::int64_t fed_ = 0;      // 16 kHz samples given to the utterance
    std::int64_t expected_ = 0; // disc frame that continues the stream
};

} // namespace

void Transcription::runAnalyzer(std::shared_ptr<const CacheReader> audio, std::int64_t from, const std::string &locale,
                                bool unlimited, std::function<std::int64_t()> playhead, StatusReport onStatus,
                                WordsReport onWords, const SessionControl &control)
{
    const std::string second = std::to_string(from / kFramesPerSecond);
    trace("speech: run called");
    const auto folder = speech::modelFolder(locale, control.modelRoot);
    // Recognition runs on this machine with nothing to allow: the permission is always granted.
    trace("speech: session from " + second + " s entered, permission 3");
    trace(std::string("speech: assets ") + (folder ? "installed" : "unsupported"));
    if (!folder) {
        onStatus(kNotAvailableText);
        return;
    }
    std::unique_ptr<speech::SpeechDecoder> decoder = control.decoderFor(*folder);
    if (!decoder) {
        onStatus(kCouldNotStartText);
        return;
    }
    Stream stream(*decoder, *audio, onWords, control.stop);
    if (!stream.resamplerReady()) {
        onStatus(kCouldNotStartText);
        return;
    }
    onStatus(std::nullopt);
    trace("speech: analyzer started, format 16000.0 Hz");

    const FeedContext context{*audio, from, unlimited, std::move(playhead), control.stop, control.sleeper};
    const FeedEnd end = feedLoop(context, kChunkFrames, [&](std::int64_t position, std::int64_t count) {
        return stream.take(position, count) ? std::optional<std::int64_t>(count) : std::nullopt;
    });
    if (end == FeedEnd::sleepCancelled)
        trace("speech: session ended with cancelled");
    // Only the decoder closes the loop: the listener is told why the sentences stop coming.
    if (end == FeedEnd::closed) {
        trace("speech: results ended with decoder failure");
        if (!control.stop.stop_requested())
            onStatus(std::string(kDecoderStoppedText));
    }
    trace("speech: session from " + second + " s closed");
}

} // namespace harkwell
