/*
 * Cuts a plain-text definition into a head, an optional pronunciation and a list of items. When
 * the text has two " | " separators, the head is the first word before the first one and the
 * pronunciation lies between them. Otherwise the whole text is the body and the given word is the
 * head. Line breaks are then set before sense numbers, bullets and section names, and each
 * resulting line becomes one item.
 */
#include "lookup/PlainDefinition.h"

#include <QRegularExpression>

namespace harkwell {

namespace {

const QString bar = QStringLiteral(" | ");

bool isDecimal(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

PlainDefinition parsePlainDefinition(const QString &text, const QString &word)
{
    PlainDefinition result;
    QString body;
    const qsizetype first = text.indexOf(bar);
    // A second bar is needed for a head and pronunciation. With one bar or none, pron stays empty
    // and the bars remain in the body. For example, "ice | aɪs | noun 1 frozen water" gives head
    // "ice", pron "aɪs" and body "noun 1 frozen water".
    const qsizetype second = first < 0 ? -1 : text.indexOf(bar, first + bar.size());
    if (second >= 0) {
        const QStringList words = text.left(first).split(' ', Qt::SkipEmptyParts);
        // A head part that is empty or all blanks falls back to the given word.
        result.head = words.isEmpty() ? word : words.front();
        result.pron = text.mid(first + bar.size(), second - first - bar.size());
        body = text.mid(second + bar.size());
    } else {
        result.head = word;
        body = text;
    }

    // A number of one or two digits between spaces counts as a sense number only after . : ; ) ]
    // or a lower-case letter, and before a letter or an opening bracket. For example, "noun 1
    // frozen" becomes "noun\n1\tfrozen".
    static const QRegularExpression senseNumber(QStringLiteral(R"((?<=[.:;)\]a-z]) (\d{1,2}) (?=[A-Za-z(\[]))"));
    static const QRegularExpression section(QStringLiteral(" (ORIGIN|PHRASES|PHRASAL VERBS|DERIVATIVES|USAGE) "));
    // The tab set after each number and bullet is what the loop below uses to tell those pieces
    // from plain text.
    body.replace(senseNumber, QStringLiteral("\n\\1\t"));
    body.replace(QStringLiteral(" • "), QStringLiteral("\n•\t"));
    body.replace(section, QStringLiteral("\n§\\1\n"));

    // Empty pieces, such as those from two marks in a row, are dropped.
    for (const QString &piece : body.split('\n', Qt::SkipEmptyParts)) {
        if (piece.startsWith(QStringLiteral("§"))) {
            result.items.push_back({QStringLiteral("§"), {}, piece.mid(1)});
            continue;
        }
        if (piece.startsWith(QStringLiteral("•\t"))) {
            result.items.push_back({QStringLiteral("•"), {}, piece.mid(2)});
            continue;
        }
        const qsizetype tab = piece.indexOf('\t');
        // A piece that starts with a tab, or has non-digits before its first tab, stays plain. So
        // "noun" is plain, and "1\tfrozen water" becomes "#", "1", "frozen water".
        if (tab > 0 && isDecimal(piece.left(tab))) {
            result.items.push_back({QStringLiteral("#"), piece.left(tab), piece.mid(tab + 1)});
            continue;
        }
        result.items.push_back({QStringLiteral(" "), {}, piece});
    }
    return result;
}

} // namespace harkwell
