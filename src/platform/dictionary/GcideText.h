#pragma once

// Reading an entry of the GNU Collaborative International Dictionary of English as dictd
// serves it: the head word, its \pronunciation\ (ASCII codes made Unicode), the part of
// speech, the bracketed etymology, numbered senses with (a), (b) sub-senses, quotations with
// their authors, phrases in {braces} and notes; source tags such as "[1913 Webster]" go.

#include <QString>

namespace harkwell::dictionary {

// The entry as markup in the entry reader's class vocabulary.
QString gcideMarkup(const QString &text);

// The entry as "head | pronunciation | body" (just the body when there is no pronunciation).
QString gcidePlain(const QString &text);

// The text with GCIDE's bracketed character codes ("[a^]", "[=e]", "[ae]", ...) replaced by
// the characters they stand for; unknown codes stay as they are.
QString gcideCharacters(const QString &text);

} // namespace harkwell::dictionary
