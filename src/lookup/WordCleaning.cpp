/*
 * Turns a clicked word into the text that is looked up. cleanWord first trims anything that is not
 * a letter, mark or digit from both ends, and lower-cases the result. The ordinal table, then the
 * all-digit test, may answer from that text. Otherwise the original word is trimmed again, keeping
 * only letters and marks at the ends, so edge digits go too. Then one possessive ending is
 * dropped.
 */
#include "lookup/WordCleaning.h"

#include <QHash>
#include <memory>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>

namespace harkwell {

namespace {

// Only "1st" to "12th" are in the table; other ordinals go on to the letter trim.
const QHash<QString, QString> &ordinals()
{
    static const QHash<QString, QString> table{
        {"1st", "first"}, {"2nd", "second"}, {"3rd", "third"},     {"4th", "fourth"},
        {"5th", "fifth"}, {"6th", "sixth"},  {"7th", "seventh"},   {"8th", "eighth"},
        {"9th", "ninth"}, {"10th", "tenth"}, {"11th", "eleventh"}, {"12th", "twelfth"},
    };
    return table;
}

bool isLetter(char32_t c) { return QChar::isLetter(c) || QChar::isMark(c); }
bool isAlphanumeric(char32_t c) { return isLetter(c) || QChar::isNumber(c); }

// The text without the characters that fail `keep` at either end.
template <class Keep> QString trimmedTo(const QString &text, Keep keep)
{
    // Trimming on code points keeps a character outside the Basic Multilingual Plane whole while
    // it is tested.
    const std::u32string points = text.toStdU32String();
    std::size_t start = 0;
    std::size_t end = points.size();
    while (start < end && !keep(points[start]))
        ++start;
    while (end > start && !keep(points[end - 1]))
        --end;
    return QString::fromStdU32String(points.substr(start, end - start));
}

std::optional<qint64> wholeNumber(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Only ASCII digits pass. Digits of other scripts, which QChar::isNumber accepts, are not
    // spelled out.
    for (const QChar c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    bool ok = false;
    // A digit string too long for qint64 fails here and is then handled as an ordinary word.
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

QString spellOut(qint64 number)
{
    UErrorCode status = U_ZERO_ERROR;
    // A formatter is built on every call. If ICU cannot create it, the empty result makes
    // cleanWord keep the digits.
    const auto formatter =
        std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, icu::Locale("en_US"), status);
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString spelled;
    formatter->format(static_cast<int64_t>(number), spelled);
    // UnicodeString holds UTF-16, so its buffer maps directly onto QChar.
    return QString(reinterpret_cast<const QChar *>(spelled.getBuffer()), spelled.length());
}

QString cleanWord(const QString &word)
{
    // For example, "“12th,”" trims to "12th" and becomes "twelfth", and "(42)" becomes
    // "forty-two".
    const QString t = trimmedTo(word, isAlphanumeric).toLower();
    if (const auto it = ordinals().constFind(t); it != ordinals().constEnd())
        return *it;
    if (const auto value = wholeNumber(t)) {
        const QString spelled = spellOut(*value);
        return spelled.isEmpty() ? t : spelled;
    }
    QString result = trimmedTo(word, isLetter);
    // Both the ASCII apostrophe and the right single quote are matched whatever the case, so
    // "JOHN'S" gives "JOHN". Both tests run, so two such endings in a row are both removed.
    if (result.toLower().endsWith(QStringLiteral("'s")))
        result.chop(2);
    if (result.toLower().endsWith(QStringLiteral("\u2019s")))
        result.chop(2);
    return result;
}

} // namespace harkwell
