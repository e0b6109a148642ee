#pragma once

// Cuts the session's 16 kHz stream into utterances for the recogniser: stretches of speech of
// about 8 to 20 s, ended at pauses so that no word is cut in two. Quiet before and after the
// speech is left out, so nothing is recognised where nobody speaks.

#include "platform/speech/PauseDetector.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace harkwell {

struct Utterance {
    std::int64_t start = 0; // stream sample of samples[0], counted from the stream's first sample
    std::vector<std::int16_t> samples;
};

inline constexpr std::int64_t kUtteranceMargin = 3'200;        // 0.2 s kept around the speech
inline constexpr std::int64_t kShortestUtterance = 128'000;    // 8 s: shorter ones end only at a long pause
inline constexpr std::int64_t kLongestUtterance = 320'000;     // 20 s: longer ones are cut at a quiet point
inline constexpr std::int64_t kPauseBetweenUtterances = 4'800; // 0.3 s ends an utterance of 8 s or more
inline constexpr std::int64_t kLongPause = 24'000;             // 1.5 s ends any utterance

class UtteranceGatherer {
public:
    // Takes the next samples of the stream; gives the utterances they complete, in order.
    std::vector<Utterance> take(std::span<const std::int16_t> samples);
    // The stream ends (the disc ends, or the session jumps elsewhere): gives the utterance in
    // progress when it holds speech, and begins a new stream at sample 0.
    std::optional<Utterance> finish();

private:
    void step(std::span<const std::int16_t> samples, std::vector<Utterance> &done);
    std::optional<Utterance> cut(std::int64_t end);
    std::int64_t quietestPoint() const;

    speech::PauseDetector detector_{kPauseBetweenUtterances};
    std::vector<std::int16_t> buffer_; // the stream from bufferStart_ on
    std::int64_t bufferStart_ = 0;
    std::int64_t seen_ = 0;
    bool open_ = false;
    bool openedBefore_ = false;  // an utterance began in this stream
    std::int64_t openStart_ = 0; // where the utterance in progress begins
};

} // namespace harkwell
