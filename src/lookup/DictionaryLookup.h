#pragma once

// Defining a word from the dictionaries of a dictionary service: the structured road through
// the records' markup first, dictionary by dictionary, then the plain-text definition.

#include "lookup/DictEntry.h"
#include "platform/dictionary/DictionaryService.h"

#include <QStringList>

namespace harkwell {

class DictionaryLookup {
public:
    explicit DictionaryLookup(dictionary::DictionaryService &service);

    // The entry for `word` from the dictionary named `name`, or from all when no dictionary
    // has that name ("" included). The word is used exactly as given.
    std::optional<DictEntry> define(const QString &word, const QString &name);

    // The display names of the active dictionaries, in their order.
    const QStringList &names();
    // The same once the service's dictionaries have settled; nothing before, without asking the
    // service (which may be busy starting its servers).
    std::optional<QStringList> settledNames();

private:
    // The active dictionaries and their display names.
    struct Active {
        std::vector<dictionary::Dictionary> list;
        QStringList names;
    };
    // Asked of the service until its answer is final, then kept for the session.
    const Active &active();
    std::optional<DictEntry> marked(const QString &text, const dictionary::Dictionary *dictionary);

    dictionary::DictionaryService &service_;
    std::optional<Active> kept_; // the final answer
    Active latest_;              // the latest answer while none is final
};

} // namespace harkwell
