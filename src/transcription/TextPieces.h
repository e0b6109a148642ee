#pragma once

// Small Unicode rules for recognised text: white space splits words, and a piece without a letter
// or digit is punctuation.

#include <unicode/umachine.h>

#include <string>
#include <vector>

namespace harkwell {

bool isLetterOrNumber(UChar32 c);
bool hasLetterOrNumber(const std::string &text);
// The text split at Unicode white space, empty pieces dropped.
std::vector<std::string> whiteSpacePieces(const std::string &text);

} // namespace harkwell
