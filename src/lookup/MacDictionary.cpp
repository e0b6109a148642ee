#include "lookup/MacDictionary.h"

#include "lookup/DictionaryLookup.h"
#include "lookup/WordCleaning.h"
#include "platform/dictionary/DictdService.h"

namespace harkwell::MacDictionary {

namespace {

// The session's lookup: the active dictionaries and their names are kept once every server has
// answered.
DictionaryLookup &lookup()
{
    static DictionaryLookup instance(dictionary::systemService());
    return instance;
}

} // namespace

void prepare() { dictionary::systemService().prepare(); }

std::optional<DictEntry> define(const QString &word, const QString &name) { return lookup().define(word, name); }

QStringList names() { return lookup().names(); }

QString clean(const QString &word) { return cleanWord(word); }

} // namespace harkwell::MacDictionary
