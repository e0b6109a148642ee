#pragma once

// A dictionary entry as the inspector shows it: a head word, a pronunciation and typed lines
// of styled runs.

#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace harkwell {

struct DictEntry {
    enum class Style { plain, example, label, bold };

    struct Run {
        QString text;
        Style style = Style::plain;
        bool operator==(const Run &) const = default;
    };
    using Runs = std::vector<Run>;

    // A further head word with its pronunciation; opens the part of a merged entry that came
    // from a further record.
    struct Head {
        QString text;
        std::optional<QString> pronunciation;
        bool operator==(const Head &) const = default;
    };
    struct Pos {
        Runs runs;
        bool operator==(const Pos &) const = default;
    };
    struct Sense {
        QString number; // "" until a number has been read
        Runs runs;
        bool operator==(const Sense &) const = default;
    };
    struct Bullet {
        Runs runs;
        bool operator==(const Bullet &) const = default;
    };
    struct Label {
        QString text;
        bool operator==(const Label &) const = default;
    };
    struct Phrase {
        Runs runs;
        bool operator==(const Phrase &) const = default;
    };
    struct Text {
        Runs runs;
        bool indented = false;
        bool operator==(const Text &) const = default;
    };
    using Line = std::variant<Head, Pos, Sense, Bullet, Label, Phrase, Text>;

    QString head;
    std::optional<QString> pronunciation;
    std::vector<Line> lines;
    bool operator==(const DictEntry &) const = default;
};

// The runs of a line, or nullptr for a head or label line, which has none.
DictEntry::Runs *runsOf(DictEntry::Line &line);
const DictEntry::Runs *runsOf(const DictEntry::Line &line);

// A head or label line is never empty; any other line is empty when no run holds more than
// blanks and tabs (a line break counts as content).
bool isEmpty(const DictEntry::Line &line);

// The text without blanks and tabs at either end; line breaks stay.
QString trimBlanks(const QString &text);

} // namespace harkwell
