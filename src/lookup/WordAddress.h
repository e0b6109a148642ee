#pragma once

// Putting a word into an address: a lookup website's page for the word, and the dictionary
// hand-off. Only letters, marks and digits (of any script) stay as they are; every other
// character, the space included, is written as percent-escaped UTF-8 bytes.

#include <QString>
#include <QUrl>
#include <optional>

namespace harkwell {

QString percentEncodedWord(const QString &word);

// The template with every "{word}" replaced by the encoded word, as text.
QString websiteAddressText(const QString &urlTemplate, const QString &word);
// The same as an address; nothing when it does not parse.
std::optional<QUrl> websiteAddress(const QString &urlTemplate, const QString &word);

// The dictionary protocol's address that defines the head word ("dict://localhost/d:ice%20cream").
QUrl dictionaryAddress(const QString &head);

} // namespace harkwell
