/*
 * Helpers over entry lines: runsOf reaches the run list of whichever line kind carries one,
 * isEmpty builds on it and on trimBlanks to tell a line of only blanks and tabs, and trimBlanks
 * strips just those two characters.
 */
#include "lookup/DictEntry.h"

#include "common/Overloaded.h"

namespace harkwell {

namespace {

bool blank(QChar c) { return c == ' ' || c == '\t'; }

} // namespace

const DictEntry::Runs *runsOf(const DictEntry::Line &line)
{
    // The generic lambda takes Pos, Sense, Bullet, Phrase and Text, which all have runs; a new
    // line kind without runs needs its own overload here or this will not compile.
    return std::visit(Overloaded{
                          [](const DictEntry::Head &) -> const DictEntry::Runs * { return nullptr; },
                          [](const DictEntry::Label &) -> const DictEntry::Runs * { return nullptr; },
                          [](const auto &l) -> const DictEntry::Runs * { return &l.runs; },
                      },
                      line);
}

DictEntry::Runs *runsOf(DictEntry::Line &line)
{
    // The const_cast only undoes the cast above it, since the caller's line is itself mutable.
    return const_cast<DictEntry::Runs *>(runsOf(static_cast<const DictEntry::Line &>(line)));
}

bool isEmpty(const DictEntry::Line &line)
{
    const DictEntry::Runs *runs = runsOf(line);
    if (!runs)
        return false;
    // A line whose run list is empty counts as empty.
    for (const DictEntry::Run &run : *runs) {
        if (!trimBlanks(run.text).isEmpty())
            return false;
    }
    return true;
}

QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Unlike QString::trimmed, only spaces and tabs go, so "\t a\n " becomes "a\n".
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace harkwell
