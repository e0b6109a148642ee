// The streaming session: the cache's seconds go one by one into a stream of utterances ended at
// pauses; the recogniser writes each utterance's words, and the aligner finds them in the same
// audio for their disc frames.

#include "transcription/Feeding.h"
#include "transcription/Transcription.h"
#include "transcription/Utterances.h"
#include "transcription/WrittenWords.h"

#include "common/Frames.h"
#include "common/Trace.h"
#include "platform/speech/Resampler.h"

#include <algorithm>
#include <string>

namespace harkwell {
namespace {

// Above this the recogniser itself holds that nobody speaks; its text then is what it makes up
// over noise or music.
constexpr double kNoSpeech = 0.6;
// A result that the recogniser is this unsure of, with some doubt that anyone speaks, is made
// up too.
constexpr double kDoubtfulNoSpeech = 0.3;
constexpr double kUnsureLogProbability = -1.0;

bool madeUp(const speech::HeardText &heard)
{
    return heard.noSpeechProbability > kNoSpeech ||
           (heard.noSpeechProbability > kDoubtfulNoSpeech && heard.averageLogProbability < kUnsureLogProbability);
}

class Stream {
public:
    Stream(speech::TextRecognizer &recognizer, speech::WordAligner &aligner, const CacheReader &audio,
           const WordsReport &onWords, const std::stop_token &stop)
        : recognizer_(recognizer), aligner_(aligner), audio_(audio), onWords_(onWords), stop_(stop)
    {
    }

    bool resamplerReady() const { return resampler_.valid(); }
    const std::string &failure() const { return failure_; }

    // Takes one block; false when the recogniser failed. A block that does not continue the one
    // before (a jump) first ends the stream in progress: the words of each stretch are placed at
    // their own disc frames.
    bool take(std::int64_t position, std::int64_t count)
    {
        if (open_ && position != expected_ && !finish())
            return false;
        if (!open_) {
            open_ = true;
            base_ = position;
        }
        block_.clear();
        resampler_.process({audio_.samples() + 2 * position, static_cast<std::size_t>(2 * count)}, block_);
        expected_ = position + count;
        for (Utterance &utterance : gatherer_.take(block_))
            if (!recognise(utterance))
                return false;
        return expected_ < audio_.totalFrames() || finish();
    }

private:
    // Ends the stream: what the resampler still holds, and the utterance in progress.
    bool finish()
    {
        block_.clear();
        resampler_.flush(block_);
        std::vector<Utterance> last = gatherer_.take(block_);
        if (auto rest = gatherer_.finish())
            last.push_back(std::move(*rest));
        open_ = false;
        for (Utterance &utterance : last)
            if (!recognise(utterance))
                return false;
        return true;
    }

    bool recognise(const Utterance &utterance)
    {
        if (stop_.stop_requested())
            return true;
        const speech::Recognition recognition = recognizer_.recognize(utterance.samples);
        if (!recognition.heard) {
            failure_ = recognition.error;
            return false;
        }
        const speech::HeardText &heard = *recognition.heard;
        std::vector<Word> words;
        if (madeUp(heard))
            trace("speech: no speech heard (" + std::to_string(heard.noSpeechProbability) + ", " +
                  std::to_string(heard.averageLogProbability) + ")");
        else
            words = place(writtenWords(heard.text), utterance);
        trace("speech: " + std::to_string(words.size()) + " words");
        if (!words.empty() && !stop_.stop_requested())
            onWords_(std::move(words));
        return true;
    }

    // The written words at the frames the aligner finds for them; none when it cannot place them.
    std::vector<Word> place(const std::vector<WrittenWord> &written, const Utterance &utterance)
    {
        std::vector<std::string> spoken;
        std::vector<std::optional<std::size_t>> firstPart(written.size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            const auto &parts = written[i].spoken;
            if (parts.empty() || !std::ranges::all_of(parts, [&](const auto &part) { return aligner_.knows(part); }))
                continue;
            firstPart[i] = spoken.size();
            spoken.insert(spoken.end(), parts.begin(), parts.end());
        }
        if (spoken.empty())
            return {};
        const auto ranges = aligner_.align(utterance.samples, spoken);
        if (!ranges) {
            trace("speech: the words could not be placed in their audio");
            return {};
        }
        std::vector<std::optional<speech::SampleRange>> aligned(written.size());
        std::vector<std::size_t> lengths(written.size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            lengths[i] = written[i].text.size();
            if (firstPart[i])
                aligned[i] = speech::SampleRange{(*ranges)[*firstPart[i]].start,
                                                 (*ranges)[*firstPart[i] + written[i].spoken.size() - 1].end};
        }
        const auto placed = placeWords(aligned, lengths, static_cast<std::int64_t>(utterance.samples.size()));
        std::vector<Word> words;
        words.reserve(written.size());
        for (std::size_t i = 0; i < written.size(); ++i)
            words.push_back(Word::make(written[i].text,
                                       base_ + speech::framesOfRecognizerSamples(utterance.start + placed[i].start),
                                       base_ + speech::framesOfRecognizerSamples(utterance.start + placed[i].end)));
        return words;
    }

    speech::TextRecognizer &recognizer_;
    speech::WordAligner &aligner_;
    const CacheReader &audio_;
    const WordsReport &onWords_;
    const std::stop_token &stop_;
    speech::Resampler resampler_;
    UtteranceGatherer gatherer_;
    std::vector<std::int16_t> block_;
    std::string failure_;
    bool open_ = false;
    std::int64_t base_ = 0;     // disc frame of the stream's first sample
    std::int64_t expected_ = 0; // disc frame that continues the stream
};

} // namespace

void Transcription::runAnalyzer(std::shared_ptr<const CacheReader> audio, std::int64_t from, const std::string &locale,
                                bool unlimited, std::function<std::int64_t()> playhead, StatusReport onStatus,
                                WordsReport onWords, const SessionControl &control)
{
    const std::string second = std::to_string(from / kFramesPerSecond);
    trace("speech: run called");
    const auto weights = speech::whisperFolder(locale, control.whisperRoot);
    const auto alignment = speech::modelFolder(locale, control.modelRoot);
    // Recognition runs on this machine with nothing to allow: the permission is always granted.
    trace("speech: session from " + second + " s entered, permission 3");
    trace(std::string("speech: assets ") + (weights && alignment ? "installed" : "unsupported"));
    if (!weights || !alignment) {
        onStatus(kNotAvailableText);
        return;
    }
    const std::unique_ptr<speech::WordAligner> aligner = control.alignerFor(*alignment);
    if (!aligner) {
        onStatus(kCouldNotStartText);
        return;
    }
    speech::OpenedRecognizer opened = control.recognizerFor(*weights);
    if (!opened.recognizer) {
        onStatus(std::string(kCouldNotStartPrefix) + opened.error);
        trace("speech: session ended with " + opened.error);
        trace("speech: session from " + second + " s closed");
        return;
    }
    Stream stream(*opened.recognizer, *aligner, *audio, onWords, control.stop);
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
    // Only the recogniser closes the loop: the listener is told why the sentences stop coming.
    if (end == FeedEnd::closed) {
        trace("speech: results ended with " + stream.failure());
        if (!control.stop.stop_requested())
            onStatus(std::string(kStoppedPrefix) + stream.failure());
    }
    trace("speech: session from " + second + " s closed");
}

} // namespace harkwell
