/*
 * Finds a word's definition through a dictionary service. define() picks the named dictionary from
 * the list active() holds, asks for the plain-text definition first to learn its head word, then
 * tries each searched dictionary's marked-up records under the word and under that head through
 * marked(). marked() reads each record with readRecord and finish and merges the best matches into
 * one entry. Only when no record yields an entry is the plain text parsed instead. active() keeps
 * the service's answer in kept_ once it is final and refreshes latest_ until then.
 */
#include "lookup/DictionaryLookup.h"

#include "lookup/EntryReader.h"
#include "lookup/PlainDefinition.h"

namespace harkwell {

namespace {

// The plain head: the text before the first " | ", without digits and blanks at its ends.
std::optional<QString> plainHead(const QString &text)
{
    // Without " | " there is no head; "  run 2 | ..." gives "run".
    const qsizetype bar = text.indexOf(QStringLiteral(" | "));
    if (bar < 0)
        return std::nullopt;
    QString head = text.left(bar);
    auto trimmable = [](QChar c) { return c == ' ' || c == '\t' || (c >= '0' && c <= '9'); };
    while (!head.isEmpty() && trimmable(head.front()))
        head.remove(0, 1);
    while (!head.isEmpty() && trimmable(head.back()))
        head.chop(1);
    return head;
}

DictEntry fromPlain(const PlainDefinition &plain)
{
    // Item kinds map to lines: "§" to a label, "•" to a bullet, "#" to a numbered sense, anything
    // else to a flush text line.
    DictEntry entry{plain.head, plain.pron, {}};
    for (const PlainDefinition::Item &item : plain.items) {
        const DictEntry::Runs runs{{item.text, DictEntry::Style::plain}};
        if (item.kind == QStringLiteral("§"))
            entry.lines.emplace_back(DictEntry::Label{item.text});
        else if (item.kind == QStringLiteral("•"))
            entry.lines.emplace_back(DictEntry::Bullet{runs});
        else if (item.kind == QStringLiteral("#"))
            entry.lines.emplace_back(DictEntry::Sense{item.n, runs});
        else
            entry.lines.emplace_back(DictEntry::Text{runs, false});
    }
    return entry;
}

} // namespace

DictionaryLookup::DictionaryLookup(dictionary::DictionaryService &service) : service_(service) {}

const DictionaryLookup::Active &DictionaryLookup::active()
{
    if (kept_)
        return *kept_;
    // A server that has not answered yet (one still loading its databases) must not leave its
    // dictionaries out for the rest of the session. Settled before the question, the answer is
    // the final one.
    const bool settled = service_.dictionariesSettled();
    Active now;
    // No answer from the service counts as no dictionaries.
    now.list = service_.activeDictionaries().value_or(std::vector<dictionary::Dictionary>{});
    for (const dictionary::Dictionary &d : now.list) {
        if (const auto name = service_.dictionaryName(d))
            now.names.append(*name);
    }
    if (settled)
        return kept_.emplace(std::move(now));
    // Overwritten on each unsettled call, so the returned reference holds only until the next call
    // of active().
    latest_ = std::move(now);
    return latest_;
}

const QStringList &DictionaryLookup::names() { return active().names; }

std::optional<QStringList> DictionaryLookup::settledNames()
{
    // Once an answer is kept, it is returned without asking the service again.
    if (!kept_ && !service_.dictionariesSettled())
        return std::nullopt;
    return active().names;
}

std::optional<DictEntry> DictionaryLookup::define(const QString &word, const QString &name)
{
    if (word.isEmpty())
        return std::nullopt;
    // A dictionary whose name the service does not give never matches; with no match, chosen stays
    // null and every active dictionary is searched.
    const dictionary::Dictionary *chosen = nullptr;
    const Active &dictionaries = active();
    for (std::size_t i = 0; i < dictionaries.list.size(); ++i) {
        if (service_.dictionaryName(dictionaries.list[i]) == name) {
            chosen = &dictionaries.list[i];
            break;
        }
    }
    // Asked first although used last, because its head word becomes a second search term.
    const std::optional<QString> plain = service_.textDefinition(chosen, word);
    const std::optional<QString> head = plain ? plainHead(*plain) : std::nullopt;

    std::vector<const dictionary::Dictionary *> searched;
    if (chosen) {
        searched.push_back(chosen);
    } else {
        for (const dictionary::Dictionary &d : dictionaries.list)
            searched.push_back(&d);
    }
    for (const dictionary::Dictionary *d : searched) {
        // The word as given comes before the plain head; a missing or empty head is skipped. The
        // first dictionary and term that give an entry win.
        for (const std::optional<QString> &text : {std::optional<QString>(word), head}) {
            if (!text || text->isEmpty())
                continue;
            if (auto entry = marked(*text, d))
                return entry;
        }
    }
    if (plain)
        return fromPlain(parsePlainDefinition(*plain, word));
    return std::nullopt;
}

std::optional<DictEntry> DictionaryLookup::marked(const QString &text, const dictionary::Dictionary *dictionary)
{
    const auto records = service_.records(dictionary, text);
    if (!records)
        return std::nullopt;
    std::vector<Candidate> candidates;
    for (const dictionary::Record &record : *records) {
        const auto data = service_.recordData(record);
        if (!data)
            continue;
        const QByteArray utf8 = data->toUtf8();
        // Records whose text does not survive UTF-8 encoding are skipped.
        if (QString::fromUtf8(utf8) != *data) // lone surrogates do not survive the trip
            continue;
        const auto reader = readRecord(utf8);
        if (!reader)
            continue;
        if (auto candidate = finish(*reader))
            candidates.push_back(std::move(*candidate));
    }
    // Candidates whose head equals the search text, case aside, are preferred; when none does, all
    // candidates count, in record order.
    std::vector<const Candidate *> preferred;
    for (const Candidate &c : candidates) {
        if (c.head.compare(text, Qt::CaseInsensitive) == 0)
            preferred.push_back(&c);
    }
    if (preferred.empty()) {
        for (const Candidate &c : candidates)
            preferred.push_back(&c);
    }
    if (preferred.empty())
        return std::nullopt;
    // The first preferred candidate opens the entry; each further one adds a Head line and its
    // lines. For "lead" with heads "lead", "Lead" and "leaden", the entry is "lead" followed by a
    // Head line "Lead", and "leaden" is dropped.
    DictEntry entry{preferred.front()->head, preferred.front()->pronunciation, preferred.front()->lines};
    for (auto it = preferred.begin() + 1; it != preferred.end(); ++it) {
        entry.lines.emplace_back(DictEntry::Head{(*it)->head, (*it)->pronunciation});
        entry.lines.insert(entry.lines.end(), (*it)->lines.begin(), (*it)->lines.end());
    }
    return entry;
}

} // namespace harkwell
