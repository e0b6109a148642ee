/*
 * Prints a dictionary entry as plain text. flat turns styled runs into one string, printed gives
 * each line kind its own prefix, and printEntry writes the head line and then every line, flushing
 * at the end.
 */
#include "diagnostics/DictTest.h"

#include "common/Overloaded.h"
#include "lookup/MacDictionary.h"

#include <iostream>

namespace harkwell {

namespace {

QString headLine(const QString &head, const std::optional<QString> &pronunciation)
{
    // A missing pronunciation prints as a dash, e.g. "HEAD cat | -".
    return QStringLiteral("HEAD ") + head + QStringLiteral(" | ") + pronunciation.value_or(QStringLiteral("-"));
}

QString printed(const DictEntry::Line &line)
{
    return std::visit(
        Overloaded{
            [](const DictEntry::Head &l) { return headLine(l.text, l.pronunciation); },
            [](const DictEntry::Pos &l) { return QStringLiteral("POS  ") + flat(l.runs); },
            [](const DictEntry::Sense &l) { return ' ' + l.number + QStringLiteral(".  ") + flat(l.runs); },
            [](const DictEntry::Bullet &l) { return QStringLiteral("    • ") + flat(l.runs); },
            [](const DictEntry::Label &l) { return QStringLiteral("LABEL ") + l.text; },
            [](const DictEntry::Phrase &l) { return QStringLiteral("PHRASE ") + flat(l.runs); },
            [](const DictEntry::Text &l) {
                // Indented text drops the TEXT tag in favour of six spaces.
                return (l.indented ? QStringLiteral("      ") : QStringLiteral("TEXT ")) + flat(l.runs);
            },
        },
        line);
}

} // namespace

QString flat(const DictEntry::Runs &runs)
{
    QString out;
    for (const DictEntry::Run &run : runs) {
        // A plain run "a ", then a bold run "b", then an example run "c" give "a *b*_c_".
        switch (run.style) {
        case DictEntry::Style::plain:
            out += run.text;
            break;
        case DictEntry::Style::bold:
            out += '*' + run.text + '*';
            break;
        case DictEntry::Style::example:
        case DictEntry::Style::label:
            out += '_' + run.text + '_';
            break;
        }
    }
    return out;
}

void printEntry(const std::optional<DictEntry> &entry, std::ostream &out)
{
    // An absent entry prints the single line "nothing".
    if (!entry) {
        out << "nothing\n";
        out.flush();
        return;
    }
    out << headLine(entry->head, entry->pronunciation).toStdString() << '\n';
    for (const DictEntry::Line &line : entry->lines)
        out << printed(line).toStdString() << '\n';
    out.flush();
}

int dictTest(const std::string &word, const std::string &dictionary)
{
    // The status is 0 whether or not the word is found.
    printEntry(MacDictionary::define(QString::fromStdString(word), QString::fromStdString(dictionary)), std::cout);
    return 0;
}

} // namespace harkwell
