#pragma once

// Helpers of the dictionary tests: a converted record as the --dicttest printout shows it, and
// the captured dictd texts under fixtures/.

#include "diagnostics/DictTest.h"
#include "lookup/EntryReader.h"

#include <QFile>
#include <sstream>
#include <string>

namespace harkwell::test {

// The markup read and finished as a lookup does, printed; "nothing" when it yields no entry.
inline std::string printed(const QString &markup)
{
    std::optional<DictEntry> entry;
    if (const auto reader = readRecord(markup.toUtf8())) {
        if (const auto c = finish(*reader))
            entry = DictEntry{c->head, c->pronunciation, c->lines};
    }
    std::ostringstream out;
    printEntry(entry, out);
    return out.str();
}

inline QString fixture(const char *name)
{
    QFile file(QStringLiteral(HARKWELL_SOURCE_DIR "/tests/platform/dictionary/fixtures/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith('\n'))
        text.chop(1);
    return text;
}

} // namespace harkwell::test
