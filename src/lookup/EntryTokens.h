#pragma once

// The clickable words of a line of an entry: each token is one stretch of characters without
// white space as it is displayed, made of the pieces of the runs that spell it (a bold word and
// the plain comma after it are one token of two runs). White space belongs to no token.

#include "lookup/DictEntry.h"

#include <vector>

namespace harkwell {

using EntryToken = DictEntry::Runs;

// Never an empty token; every token starts and ends with a character that is not white space.
std::vector<EntryToken> entryTokens(const DictEntry::Runs &runs);

// The text a click on the token looks up: its pieces joined with nothing between them.
QString tokenText(const EntryToken &token);

} // namespace harkwell
