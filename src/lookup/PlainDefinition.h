#pragma once

// The plain-text road of a lookup: a definition of the form "head | pronunciation | body"
// cut into items (section headings, bullets, numbered senses and plain text).

#include <QString>
#include <optional>
#include <vector>

namespace harkwell {

struct PlainDefinition {
    struct Item {
        QString kind; // "§" heading, "•" bullet, "#" numbered sense, " " plain text
        QString n;    // the sense number for "#", else ""
        QString text;
        bool operator==(const Item &) const = default;
    };
    QString head;
    std::optional<QString> pron;
    std::vector<Item> items;
    bool operator==(const PlainDefinition &) const = default;
};

// `word` is the head when the text names none.
PlainDefinition parsePlainDefinition(const QString &text, const QString &word);

} // namespace harkwell
