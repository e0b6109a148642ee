#pragma once

// Turns one dictionary record's markup into a head word, a pronunciation and entry lines.
// The structure is read from the words of each element's "class" attribute only; element
// names and namespaces do not matter. The reader answers the events of a streaming parse.

#include "lookup/DictEntry.h"

#include <QByteArray>
#include <QSet>

namespace harkwell {

class EntryReader {
public:
    void startDocument() {}
    void startElement(const QString &classAttribute);
    void endElement();
    void characters(const QString &text);

    // True when an open element, the innermost included, has the class word.
    bool has(const QString &word) const;
    // Places a run in the last line that takes runs, or in a new flush text line.
    void add(DictEntry::Run run);

    QString head;
    QString pron;
    std::vector<DictEntry::Line> lines;
    std::vector<QSet<QString>> stack;
    QString number;
    QString label;

private:
    DictEntry::Style styleHere() const;
};

// Runs a reader over UTF-8 markup; nothing when the markup does not parse. External entities
// are never resolved.
std::optional<EntryReader> readRecord(const QByteArray &utf8);

// What a read record gives the lookup: an entry without the further-record head lines.
struct Candidate {
    QString head;
    std::optional<QString> pronunciation;
    std::vector<DictEntry::Line> lines;
    bool operator==(const Candidate &) const = default;
};

// Trims head and pronunciation, drops empty lines, splits a text line that opens with a
// heading in capitals into a label and the rest; nothing without a head or without lines.
std::optional<Candidate> finish(const EntryReader &reader);

} // namespace harkwell
