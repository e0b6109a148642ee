#include "transcription/Utterances.h"

#include <algorithm>
#include <cstdlib>

namespace harkwell {
namespace {

constexpr std::size_t kStep = 160;          // the detector's 10 ms
constexpr std::int64_t kCutWindow = 1'600;  // 0.1 s
constexpr std::int64_t kCutSearch = 64'000; // the last 4 s of a full utterance

} // namespace

std::vector<Utterance> UtteranceGatherer::take(std::span<const std::int16_t> samples)
{
    std::vector<Utterance> done;
    while (!samples.empty()) {
        const std::size_t count = std::min(kStep, samples.size());
        step(samples.first(count), done);
        samples = samples.subspan(count);
    }
    return done;
}

void UtteranceGatherer::step(std::span<const std::int16_t> samples, std::vector<Utterance> &done)
{
    buffer_.insert(buffer_.end(), samples.begin(), samples.end());
    detector_.feed(samples);
    seen_ += static_cast<std::int64_t>(samples.size());
    if (!open_) {
        // A stream that begins in the middle of speech (after a seek) is heard as speech only
        // from its first quieter moment on, which teaches the pause finder the background: until
        // a long pause, it is kept from its first sample.
        const bool atStreamStart = !openedBefore_ && seen_ <= kLongPause;
        if (!detector_.heardSpeech()) {
            if (atStreamStart)
                return;
            // Only the margin before the speech that may come is kept.
            const std::int64_t keep =
                std::min<std::int64_t>(kUtteranceMargin, static_cast<std::int64_t>(buffer_.size()));
            buffer_.erase(buffer_.begin(), buffer_.end() - keep);
            bufferStart_ = seen_ - keep;
            return;
        }
        open_ = true;
        openStart_ = atStreamStart ? bufferStart_ : std::max(bufferStart_, detector_.firstSpeech() - kUtteranceMargin);
        openedBefore_ = true;
    }
    const std::int64_t length = seen_ - openStart_;
    const std::int64_t quiet = detector_.quietSamples();
    if (quiet >= kLongPause || (length >= kShortestUtterance && quiet >= kPauseBetweenUtterances)) {
        if (auto utterance = cut(std::min(seen_, detector_.speechEnd() + kUtteranceMargin)))
            done.push_back(std::move(*utterance));
        open_ = false;
        detector_.reset();
    } else if (length >= kLongestUtterance) {
        // No pause in 20 s: the rest goes on as the next utterance, from the quietest point.
        if (auto utterance = cut(quietestPoint()))
            done.push_back(std::move(*utterance));
    }
}

// The utterance in progress up to `end`, or nothing when no speech was heard in it (after a cut
// at a quiet point, the speech may have ended before the cut); the stream goes on from `end`.
std::optional<Utterance> UtteranceGatherer::cut(std::int64_t end)
{
    end = std::max(end, openStart_);
    const bool holdsSpeech = detector_.speechEnd() > openStart_ && end > openStart_;
    const auto from = static_cast<std::ptrdiff_t>(openStart_ - bufferStart_);
    const auto to = static_cast<std::ptrdiff_t>(end - bufferStart_);
    std::optional<Utterance> utterance;
    if (holdsSpeech)
        utterance = Utterance{openStart_, std::vector<std::int16_t>(buffer_.begin() + from, buffer_.begin() + to)};
    buffer_.erase(buffer_.begin(), buffer_.begin() + to);
    bufferStart_ = end;
    openStart_ = end;
    return utterance;
}

// The middle of the quietest 0.1 s of the last 4 s; on a tie the earliest.
std::int64_t UtteranceGatherer::quietestPoint() const
{
    const std::int64_t searchStart = std::max(openStart_ + kCutWindow, seen_ - kCutSearch);
    std::int64_t best = seen_ - kCutWindow / 2;
    std::int64_t bestSum = -1;
    for (std::int64_t window = searchStart; window + kCutWindow <= seen_; window += kCutWindow) {
        std::int64_t sum = 0;
        for (std::int64_t i = window; i < window + kCutWindow; ++i)
            sum += std::abs(static_cast<int>(buffer_[static_cast<std::size_t>(i - bufferStart_)]));
        if (bestSum < 0 || sum < bestSum) {
            bestSum = sum;
            best = window + kCutWindow / 2;
        }
    }
    return best;
}

std::optional<Utterance> UtteranceGatherer::finish()
{
    std::optional<Utterance> last;
    if (open_)
        last = cut(std::min(seen_, detector_.speechEnd() + kUtteranceMargin));
    *this = UtteranceGatherer();
    return last;
}

} // namespace harkwell
