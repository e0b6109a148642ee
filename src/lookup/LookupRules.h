#pragma once

// The rules of the lookup history and of the listener's own lookup websites: the link a new
// lookup keeps to the word it was reached from (never closing a loop within 50 words), the
// history as chains of words, and the checks a new website must pass.
//
// The history functions work on any lookup record with `word`, `date` and optional `from`.

#include <QString>
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace harkwell {

inline constexpr int kLinkWalkLimit = 50;

std::string lowerCased(const std::string &text);

// The `from` a new lookup of `key` (lower case) keeps, given the word on display when it was
// clicked and the disc's lookups as they are now.
template <typename Lookup>
std::optional<std::string> lookupLink(const std::vector<Lookup> &lookups, const std::string &key,
                                      const std::optional<std::string> &from)
{
    if (!from)
        return std::nullopt;
    const std::string candidate = lowerCased(*from);
    const auto entryOf = [&](const std::string &word) {
        return std::find_if(lookups.begin(), lookups.end(), [&](const Lookup &l) { return l.word == word; });
    };
    std::string current = candidate;
    for (int steps = 0;;) {
        if (current == key) {
            // The candidate would close a loop: keep the link the key had.
            const auto own = entryOf(key);
            return own == lookups.end() ? std::nullopt : own->from;
        }
        const auto entry = entryOf(current);
        if (entry == lookups.end() || !entry->from)
            return candidate;
        current = *entry->from;
        if (++steps == kLinkWalkLimit)
            return candidate;
    }
}

// The history: every word once, roots newest first, each followed depth first by the words
// reached from it (oldest first; equal dates keep list order); words caught in a loop of links
// come last, each with what hangs below it. Depth 0 for a root.
template <typename Lookup> std::vector<std::pair<Lookup, int>> lookupChains(const std::vector<Lookup> &lookups)
{
    std::set<std::string> words;
    for (const auto &l : lookups)
        words.insert(l.word);
    std::set<std::string> seen;
    std::vector<std::pair<Lookup, int>> result;

    const auto add = [&](const auto &self, const Lookup &lookup, int depth) -> void {
        if (!seen.insert(lookup.word).second)
            return;
        result.emplace_back(lookup, depth);
        std::vector<const Lookup *> children;
        for (const auto &l : lookups) {
            if (l.from == lookup.word)
                children.push_back(&l);
        }
        std::stable_sort(children.begin(), children.end(),
                         [](const Lookup *a, const Lookup *b) { return a->date < b->date; });
        for (const Lookup *child : children)
            self(self, *child, depth + 1);
    };

    for (const auto &l : lookups) {
        if (!l.from || !words.contains(*l.from))
            add(add, l, 0);
    }
    for (const auto &l : lookups)
        add(add, l, 0);
    return result;
}

// A new lookup website after its checks: name and template trimmed of blanks and tabs.
struct SourceDraft {
    QString name;
    QString urlTemplate;
    bool operator==(const SourceDraft &) const = default;
};

// Whether a template, trimmed of blanks and tabs, holds "{word}" and, with the word put in, is an
// http or https address with a host: the only pages the lookup pane opens.
bool isWebTemplate(const QString &urlTemplate);

// Nothing unless the name is not empty, not "Dictionary" and not in `takenNames`, and the
// template is a web template (above).
std::optional<SourceDraft> checkedSource(const QString &name, const QString &urlTemplate,
                                         const std::vector<QString> &takenNames);

} // namespace harkwell
