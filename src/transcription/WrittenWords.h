#pragma once

// The recogniser's text as the words the listener reads, the forms the aligner looks for, and
// the times of the words it could not place.

#include "platform/speech/WordAligner.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harkwell {

struct WrittenWord {
    std::string text;                // as the recogniser wrote it, punctuation attached
    std::vector<std::string> spoken; // the parts to align, lower case; none for a word of no letters or digits
    bool operator==(const WrittenWord &) const = default;
};

// The text split at white space; a piece without a letter or digit joins the word before it.
// A word's parts are split at hyphens, dashes and slashes, lower-cased, with typographic
// apostrophes made straight and the marks around each part dropped.
std::vector<WrittenWord> writtenWords(std::string_view text);

// Where every written word lies, in samples from the utterance's first: an aligned word keeps
// its range; a run of words the aligner could not place shares out the time between its aligned
// neighbours (or the utterance's ends) in proportion to the words' lengths. The ranges keep the
// words' order and stay within [0, utteranceEnd].
std::vector<speech::SampleRange> placeWords(const std::vector<std::optional<speech::SampleRange>> &aligned,
                                            const std::vector<std::size_t> &lengths, std::int64_t utteranceEnd);

} // namespace harkwell
