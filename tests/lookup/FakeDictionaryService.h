/*
 * Implements the dictionary service over FakeDictionary values, matched to service dictionaries by
 * id. A null dictionary pointer means every dictionary in list order. answersActive and settled
 * let a test mimic servers that are still starting. Every override except dictionariesSettled adds
 * one to calls. recordData hands back the record's markup as its data, and fails when that markup
 * is "no data".
 */
#pragma once

// A dictionary service made of a few dictionaries held in memory, counting the calls made.

#include "platform/dictionary/DictionaryService.h"

#include <map>

namespace harkwell::test {

struct FakeDictionary {
    QString id;
    std::optional<QString> name;
    std::map<QString, std::vector<QString>> records; // search text -> each record's markup
    std::map<QString, QString> plain;                // word -> plain-text definition
};

class FakeDictionaryService : public dictionary::DictionaryService {
public:
    std::vector<FakeDictionary> dictionaries;
    // When false, activeDictionaries fails, as a service would while its servers are still
    // loading.
    bool answersActive = true;
    // Asking this is not counted in calls.
    bool settled = true;
    int calls = 0;

    std::optional<std::vector<dictionary::Dictionary>> activeDictionaries() override
    {
        ++calls;
        if (!answersActive)
            return std::nullopt;
        std::vector<dictionary::Dictionary> list;
        for (const FakeDictionary &d : dictionaries)
            list.push_back({d.id});
        return list;
    }
    bool dictionariesSettled() override { return settled; }
    std::optional<QString> dictionaryName(const dictionary::Dictionary &dictionary) override
    {
        ++calls;
        const FakeDictionary *d = find(dictionary);
        // An unknown dictionary and one with no name both give nothing.
        return d ? d->name : std::nullopt;
    }
    std::optional<QString> textDefinition(const dictionary::Dictionary *dictionary, const QString &word) override
    {
        ++calls;
        for (const FakeDictionary &d : dictionaries) {
            // With no dictionary given, the first dictionary in order that has the word answers.
            if (dictionary && d.id != dictionary->id)
                continue;
            if (const auto it = d.plain.find(word); it != d.plain.end())
                return it->second;
        }
        return std::nullopt;
    }
    std::optional<std::vector<dictionary::Record>> records(const dictionary::Dictionary *dictionary,
                                                           const QString &text) override
    {
        ++calls;
        std::vector<dictionary::Record> found;
        // Unlike textDefinition, this gathers records from every matching dictionary in list
        // order. It never fails: no match gives an empty list.
        for (const FakeDictionary &d : dictionaries) {
            if (dictionary && d.id != dictionary->id)
                continue;
            if (const auto it = d.records.find(text); it != d.records.end()) {
                for (const QString &markup : it->second)
                    found.push_back({d.id, text, markup});
            }
        }
        return found;
    }
    std::optional<QString> recordData(const dictionary::Record &record) override
    {
        ++calls;
        if (record.text == "no data")
            return std::nullopt;
        return record.text;
    }

private:
    // Linear search by id. The pointer stays valid only while dictionaries is not changed.
    const FakeDictionary *find(const dictionary::Dictionary &dictionary) const
    {
        for (const FakeDictionary &d : dictionaries) {
            if (d.id == dictionary.id)
                return &d;
        }
        return nullptr;
    }
};

} // namespace harkwell::test
