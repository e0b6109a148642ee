/*
 * Builds lookup addresses by percent-encoding a word and putting it into a website template or the
 * dictionary protocol's address. The word is walked as UCS-4 code points. So a character outside
 * the Basic Multilingual Plane is judged and encoded as one character, not as two surrogate
 * halves.
 */
#include "lookup/WordAddress.h"

#include <QStringView>

namespace harkwell {

namespace {

bool keptAsIs(char32_t c)
{
    if (QChar::isLetterOrNumber(c))
        return true;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

} // namespace

QString percentEncodedWord(const QString &word)
{
    QString out;
    out.reserve(word.size() * 3);
    for (const char32_t c : word.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        if (keptAsIs(c)) {
            out += character;
            continue;
        }
        static constexpr char hex[] = "0123456789ABCDEF";
        // Each UTF-8 byte becomes "%" plus two upper-case hex digits. For example, "&" gives "%26"
        // and the right single quote U+2019 gives "%E2%80%99".
        for (const char byte : character.toUtf8()) {
            const auto b = static_cast<unsigned char>(byte);
            out += QChar('%');
            out += QChar(hex[b >> 4]);
            out += QChar(hex[b & 0xF]);
        }
    }
    return out;
}

QString websiteAddressText(const QString &urlTemplate, const QString &word)
{
    // Every "{word}" in the template is replaced, not just the first.
    return QString(urlTemplate).replace(QStringLiteral("{word}"), percentEncodedWord(word));
}

std::optional<QUrl> websiteAddress(const QString &urlTemplate, const QString &word)
{
    const QUrl url(websiteAddressText(urlTemplate, word), QUrl::StrictMode);
    // A text without a scheme, as from the template "site.org/{word}", parses as a relative
    // address and is refused.
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

QUrl dictionaryAddress(const QString &head)
{
    // The head goes through the same encoding, so "ice cream" ends the path as "d:ice%20cream".
    return QUrl(QStringLiteral("dict://localhost/d:") + percentEncodedWord(head));
}

} // namespace harkwell
