#pragma once

// Places words that are already known to have been said in the audio that holds them: the
// recogniser that wrote them gives no reliable times, the aligner does.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace harkwell::speech {

// A stretch of 16 kHz samples, counted from the first sample of the aligned audio.
struct SampleRange {
    std::int64_t start = 0;
    std::int64_t end = 0;
    bool operator==(const SampleRange &) const = default;
};

class WordAligner {
public:
    virtual ~WordAligner() = default;
    // The word (lower case, as the pronunciation dictionary writes it) can be aligned.
    virtual bool knows(std::string_view word) const = 0;
    // Where each of `words` (all known, in the order they were said) lies in `audio` (16 kHz
    // mono): one range a word, in order; nothing when the words cannot all be placed in it.
    virtual std::optional<std::vector<SampleRange>> align(std::span<const std::int16_t> audio,
                                                          const std::vector<std::string> &words) = 0;
};

// The aligner over a PocketSphinx model folder, or nullptr when the folder holds no usable model.
std::unique_ptr<WordAligner> openAligner(const std::filesystem::path &modelFolder);

} // namespace harkwell::speech
