#pragma once

// Checking and repairing UTF-8 text that came from outside (files, phones).

#include <cstddef>
#include <string>
#include <string_view>

namespace harkwell {

// The length of the valid UTF-8 sequence at the start of `text`, or 0 when it is not one
// (overlong forms, surrogates and code points beyond U+10FFFF included). ASCII counts as 1.
std::size_t utf8SequenceLength(std::string_view text);

// The text with every byte that starts no valid sequence replaced by U+FFFD.
std::string repairUtf8(std::string_view text);

// The longest start of valid UTF-8 text that has at most `bytes` bytes: never cuts a character.
std::string_view cutUtf8(std::string_view text, std::size_t bytes);

} // namespace harkwell
