#pragma once

// Making a clicked word into the text that is looked up and shown: punctuation and quotes go,
// ordinals and whole numbers are spelled out, possessive endings are dropped.

#include <QString>

namespace harkwell {

// Ordinals and numbers come back in lower case; every other word keeps its case.
QString cleanWord(const QString &word);

// A whole number spelled out in US English ("twelve"); empty when it cannot be spelled.
QString spellOut(qint64 number);

} // namespace harkwell
