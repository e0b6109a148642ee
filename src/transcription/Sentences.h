#pragma once

// Cutting a run of words into sentences and finding the three around a frame. Pure.

#include "transcription/Word.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace harkwell {

inline constexpr std::size_t kLongestSentence = 45;

// The word's text ends a sentence: a final ".", "?", "!" or "…", or one of ".?!" followed by a
// closing quotation mark or parenthesis. A mark with a combining mark after it ends nothing.
bool endsSentence(std::string_view text);

// The sentence under a frame with the one before and the one after (each may be empty).
struct Sentences {
    std::vector<Word> previous;
    std::vector<Word> current;
    std::vector<Word> next;
    bool operator==(const Sentences &) const = default;
};

struct SentenceWindow {
    Sentences sentences;
    // Words that start below this frame lie well behind the listener and may be forgotten.
    std::optional<std::int64_t> forgetBelow;
    bool operator==(const SentenceWindow &) const = default;
};

SentenceWindow sentencesAround(const std::vector<Word> &words, std::int64_t frame);

} // namespace harkwell
