#pragma once

// What the dictionary lookup needs of a dictionary service: the active dictionaries, their
// names, a plain-text definition, the records for a search text and a record's markup.

#include <QString>
#include <optional>
#include <vector>

namespace harkwell::dictionary {

// One dictionary: its short name on the server ("gcide", "wn").
struct Dictionary {
    QString id;
    bool operator==(const Dictionary &) const = default;
};

// One record found for a search text: the dictionary it came from, the word under which it was
// found, and its raw text.
struct Record {
    QString dictionary;
    QString word;
    QString text;
    bool operator==(const Record &) const = default;
};

class DictionaryService {
public:
    virtual ~DictionaryService() = default;

    // The dictionaries in use, in the service's order; nothing when the service cannot say.
    virtual std::optional<std::vector<Dictionary>> activeDictionaries() = 0;
    // Whether activeDictionaries() gives its final answer: once it does, the list stays the
    // same for the session. Until then (a server has not answered yet) it may still grow.
    virtual bool dictionariesSettled() { return true; }
    // A dictionary's display name.
    virtual std::optional<QString> dictionaryName(const Dictionary &dictionary) = 0;
    // "head | pronunciation | body" (or just the body) of the word, from the given dictionary
    // or, without one, the first that has it.
    virtual std::optional<QString> textDefinition(const Dictionary *dictionary, const QString &word) = 0;
    // The records for a search text, in the given dictionary or in all of them.
    virtual std::optional<std::vector<Record>> records(const Dictionary *dictionary, const QString &text) = 0;
    // A record's content as markup in the entry reader's class vocabulary; nothing for a
    // dictionary whose text has no converter.
    virtual std::optional<QString> recordData(const Record &record) = 0;
};

} // namespace harkwell::dictionary
