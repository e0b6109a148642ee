#pragma once

// Reading a WordNet entry as dictd serves it: the head word, then per part of speech ("n",
// "v", "adj", "adv") numbered senses, each a gloss with "quoted" examples and [syn: ...],
// [ant: ...] and [also: ...] lists of related words in braces.

#include <QString>

namespace harkwell::dictionary {

// The entry as markup in the entry reader's class vocabulary.
QString wordNetMarkup(const QString &text);

// The entry as plain text: "noun 1 gloss. 2 gloss. verb 1 ..." (WordNet has no pronunciation,
// so there are no bars).
QString wordNetPlain(const QString &text);

} // namespace harkwell::dictionary
