#pragma once

// A lookup website: a name and an address template in which "{word}" marks the word. Two are
// built in; the listener's own are kept in the setting "webSources".

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace harkwell {

struct WebSource {
    QString name;        // unique among all websites, never "Dictionary"
    QString urlTemplate; // an address containing "{word}"
    bool operator==(const WebSource &) const = default;

    // The two built-in websites, in their order.
    static const std::vector<WebSource> &builtIn();
    // The listener's websites; empty when none are stored or the stored value is unreadable.
    static std::vector<WebSource> loadCustom();
    // Stores the listener's websites (an empty list too).
    static void saveCustom(const std::vector<WebSource> &sources);
};

// The stored form: a compact JSON array of {"name", "template"} objects; nothing when the
// texts cannot be encoded.
std::optional<QByteArray> encodeWebSources(const std::vector<WebSource> &sources);
// Nothing unless every element is an object with text members "name" and "template".
std::optional<std::vector<WebSource>> decodeWebSources(const QByteArray &json);

} // namespace harkwell
