// The model's word lookup: showing a word with its entry, recording it with the loaded disc,
// the history as chains, and the listener's lookup websites.

#include "model/AppModel.h"

#include "library/Library.h"
#include "lookup/LookupRules.h"
#include "lookup/MacDictionary.h"

#include <algorithm>

namespace harkwell {

// Looks the picked word up again under the current dictionary name. When no word has been picked,
// the entry is left as it was.
void AppModel::definePicked()
{
    if (lookup_.picked)
        setEntry(
            parts_.define(QString::fromStdString(*lookup_.picked), QString::fromStdString(lookup_.dictionaryName)));
}

void AppModel::lookUp(const QString &word, bool typedIn, const std::optional<QString> &from, bool revisit)
{
    // A typed or revisited word is only trimmed, while a word taken from the text goes through the
    // dictionary's cleaning. Either can come out empty, and then the lookup stops before anything
    // changes.
    const QString shown = typedIn || revisit ? word.trimmed() : MacDictionary::clean(word);
    if (shown.isEmpty())
        return;
    setPicked(shown.toStdString());
    setEntry(parts_.define(shown, QString::fromStdString(lookup_.dictionaryName)));
    // A revisit shows the entry but records nothing. Without a loaded disc there is nothing to
    // record it with.
    if (revisit || !disc_.volume)
        return;

    // History entries are keyed by the lower-cased word, so "Ship" and "ship" share one entry.
    const std::string key = shown.toLower().toStdString();
    const std::string disc = disc_.volume->id;
    const TimePoint now = parts_.now();
    if (const DiscRecord *found = record()) {
        // The link to an earlier word is worked out from the history as it stands, before this
        // word's old entry is taken out below.
        const std::optional<std::string> link =
            lookupLink(found->lookups, key, from ? std::optional<std::string>(from->toStdString()) : std::nullopt);
        editRecord([&](DiscRecord &record) {
            // Erasing any earlier entry for the word and inserting at the front keeps one entry
            // per word, newest first.
            std::erase_if(record.lookups, [&](const Lookup &l) { return l.word == key; });
            record.lookups.insert(record.lookups.begin(), Lookup{key, now, link});
            // The open session counts one more lookup, but only if its id is found among this
            // record's sessions.
            if (listening_.sessionID) {
                const auto session =
                    std::find_if(record.sessions.begin(), record.sessions.end(),
                                 [&](const ListenSession &s) { return s.id == *listening_.sessionID; });
                if (session != record.sessions.end())
                    ++session->lookups;
            }
        });
    }
    // The library's log gets the event even when the disc has no record, and the library is saved
    // on every lookup that reaches here.
    parts_.library->editLookupLog([&](LookupLog &log) { log.push_back(LookupEvent{key, disc, now}); });
    parts_.library->save();
}

std::vector<std::pair<Lookup, int>> AppModel::lookupChains() const
{
    const DiscRecord *found = record();
    return found ? harkwell::lookupChains(found->lookups) : std::vector<std::pair<Lookup, int>>{};
}

void AppModel::addSource(const QString &name, const QString &urlTemplate)
{
    std::vector<QString> taken;
    for (const WebSource &source : WebSource::builtIn())
        taken.push_back(source.name);
    for (const WebSource &source : lookup_.customSources)
        taken.push_back(source.name);
    // The names of built-in and custom sources are passed as taken. When checkedSource gives no
    // draft, nothing changes.
    const auto draft = checkedSource(name, urlTemplate, taken);
    if (!draft)
        return;
    std::vector<WebSource> sources = lookup_.customSources;
    sources.push_back(WebSource{draft->name, draft->urlTemplate});
    setCustomSources(std::move(sources));
    // The custom list is saved from the model's copy after the setter, and the new source becomes
    // the chosen one.
    WebSource::saveCustom(lookup_.customSources);
    setSourceID(draft->name.toStdString());
}

void AppModel::removeSource(const QString &name)
{
    std::vector<WebSource> sources = lookup_.customSources;
    std::erase_if(sources, [&](const WebSource &source) { return source.name == name; });
    setCustomSources(std::move(sources));
    WebSource::saveCustom(lookup_.customSources);
    // Removing the chosen source falls back to "Dictionary". A name matching no custom source
    // leaves the list as it was, though it is still set and saved.
    if (lookup_.sourceID == name.toStdString())
        setSourceID("Dictionary");
}

} // namespace harkwell
