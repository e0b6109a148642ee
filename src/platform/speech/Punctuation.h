#pragma once

// The recogniser writes bare lower-case words; sentences are cut on their punctuation. This
// layer supplies it from the timing: a word followed by a pause ends its sentence with a full
// stop and the next word begins with a capital; the pronoun "i" is written "I".

#include "platform/speech/SpeechDecoder.h"

#include <cstdint>
#include <vector>

namespace harkwell::speech {

// 0.6 s, measured on read speech: commas and breaths stay below it, most sentence ends lie
// above it.
inline constexpr std::int64_t kSentencePauseSamples = 9'600;

class Punctuator {
public:
    explicit Punctuator(std::int64_t pauseSamples = kSentencePauseSamples) : pause_(pauseSamples) {}

    // Punctuates one utterance's words in place. `audioEnd` is where the utterance's audio ends,
    // on the words' own timeline: the last word ends a sentence only when that much quiet
    // follows it there. The capital after a full stop carries over to the next call.
    void apply(std::vector<DecodedWord> &words, std::int64_t audioEnd);

    // A new stretch of audio (after a jump): its first word begins a sentence.
    void restart() { capitalNext_ = true; }

private:
    std::int64_t pause_;
    bool capitalNext_ = true;
};

} // namespace harkwell::speech
