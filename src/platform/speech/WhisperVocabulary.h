#pragma once

// The recogniser's vocabulary: token ids, and the text of the tokens it generates.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace harkwell::speech {

// One token a line, its line index (from 0) its id. Ordinary tokens are byte-level BPE strings:
// each character stands for one byte of UTF-8 text (the byte itself where it is a visible
// Latin-1 character, a stand-in such as "Ġ" for a space otherwise). Control tokens are written
// "<|...|>" (ids from "<|endoftext|>" on, the timestamps "<|0.00|>" … among them).
class WhisperVocabulary {
public:
    // Nothing when the file cannot be read or holds no tokens.
    static std::optional<WhisperVocabulary> load(const std::filesystem::path &file);

    std::size_t size() const { return tokens_.size(); }
    // The id of a token written as in the file ("<|startoftranscript|>"), or nothing.
    std::optional<std::size_t> id(std::string_view token) const;

    // The UTF-8 text of generated tokens (token strings of this vocabulary, as the model gives
    // them), control tokens left out; bytes at the end that do not yet form a whole character are
    // dropped, and bytes that form no valid UTF-8 become U+FFFD.
    std::string decode(const std::vector<std::string> &tokens) const;
    // The same by id; ids outside the vocabulary are left out.
    std::string decode(std::span<const std::size_t> ids) const;

private:
    struct TokenHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view token) const { return std::hash<std::string_view>{}(token); }
    };

    std::vector<std::string> tokens_;
    std::unordered_map<std::string, std::size_t, TokenHash, std::equal_to<>> ids_;
};

} // namespace harkwell::speech
