#pragma once

// `harkwell --dicttest WORD [DICTIONARY]`: looks the word up as the inspector would and prints
// the entry as plain lines, run styles marked with asterisks (bold) and underscores.

#include "lookup/DictEntry.h"

#include <iosfwd>
#include <string>

namespace harkwell {

// The runs as one text: bold between asterisks, examples and labels between underscores.
QString flat(const DictEntry::Runs &runs);

// The printout of a lookup's result: "nothing", or the head line and one line per entry line.
void printEntry(const std::optional<DictEntry> &entry, std::ostream &out);

// The mode: looks `word` up unchanged in the dictionary named `dictionary` ("" for all),
// prints the result and returns the exit status, which is always 0.
int dictTest(const std::string &word, const std::string &dictionary);

} // namespace harkwell
