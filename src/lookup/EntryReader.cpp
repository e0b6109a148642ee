/*
 * Builds entry lines from the events of one QXmlStreamReader pass over a record. readRecord feeds
 * start, end and character events to an EntryReader whose stack holds the class words of every
 * open element. startElement opens lines according to the element's own class words; characters
 * routes text to the head, pronunciation, sense number or label buffers, or as a styled run into
 * the last line; endElement turns finished labels into lines and reopens text after senses and
 * phrases. finish then trims this state and reshapes it into a Candidate.
 */
#include "lookup/EntryReader.h"

#include <QXmlStreamReader>

namespace harkwell {

namespace {

using Line = DictEntry::Line;

// Only spaces separate class words, and repeated spaces give no empty word: "a  b" yields a and b.
QSet<QString> classWords(const QString &attribute)
{
    QSet<QString> words;
    for (const QString &w : attribute.split(' ', Qt::SkipEmptyParts))
        words.insert(w);
    return words;
}

bool hasAll(const QSet<QString> &set, std::initializer_list<const char *> words)
{
    for (const char *w : words) {
        if (!set.contains(QString::fromLatin1(w)))
            return false;
    }
    return true;
}

bool hasAny(const QSet<QString> &set, std::initializer_list<const char *> words)
{
    for (const char *w : words) {
        if (set.contains(QString::fromLatin1(w)))
            return true;
    }
    return false;
}

// A ty_label element that is also sn holds a sense number, handled apart from labels.
bool labelElement(const QSet<QString> &set) { return set.contains("ty_label") && !set.contains("sn"); }

// A heading such as "PHRASES": four or more characters, capitals, letters and blanks only.
bool isHeading(const QString &text)
{
    // toUpper comparison rejects lower case; "PHRASES" passes, "ETC." fails on the point, and
    // "ABC" is too short.
    if (text.size() < 4 || text != text.toUpper())
        return false;
    for (const char32_t c : text.toUcs4()) {
        if (c != ' ' && !QChar::isLetter(c))
            return false;
    }
    return true;
}

} // namespace

bool EntryReader::has(const QString &word) const
{
    // Every open level is searched, so a class word applies to all text nested anywhere inside its
    // element.
    for (const QSet<QString> &set : stack) {
        if (set.contains(word))
            return true;
    }
    return false;
}

void EntryReader::startElement(const QString &classAttribute)
{
    // Read before the push, so only an enclosing subEntry counts: a posg inside a phrase opens no
    // Pos line.
    const bool inSubEntry = has("subEntry");
    stack.push_back(classWords(classAttribute));
    const QSet<QString> &own = stack.back();
    // The first matching rule wins, so an element classed both se2 and subEntry opens only a
    // Sense.
    if (own.contains("se2")) {
        // Cleared so that each sense collects its own number.
        number.clear();
        lines.emplace_back(DictEntry::Sense{});
    } else if (hasAll(own, {"msDict", "t_subsense"})) {
        lines.emplace_back(DictEntry::Bullet{});
    } else if (hasAll(own, {"msDict", "t_core"})) {
        lines.emplace_back(DictEntry::Text{{}, true});
    } else if (own.contains("subEntry")) {
        lines.emplace_back(DictEntry::Phrase{});
    } else if (own.contains("posg") && !inSubEntry) {
        lines.emplace_back(DictEntry::Pos{});
    } else if (hasAny(own, {"etym", "note", "usageNote"})) {
        lines.emplace_back(DictEntry::Text{{}, false});
    }
    if (labelElement(own))
        label.clear();
}

void EntryReader::endElement()
{
    if (stack.empty())
        return;
    // A copy, because pop_back destroys the set.
    const QSet<QString> closed = stack.back();
    stack.pop_back();
    if (labelElement(closed)) {
        const QString text = trimBlanks(label);
        // Labels of only blanks and tabs add nothing.
        if (!text.isEmpty()) {
            // A last line still without content gives way to the label; the Text line added after
            // it takes the text that follows.
            if (!lines.empty() && isEmpty(lines.back()))
                lines.pop_back();
            lines.emplace_back(DictEntry::Label{text});
            lines.emplace_back(DictEntry::Text{{}, false});
        }
    }
    // Checked after the pop, so the indent comes only from a subEntry still open around the closed
    // element.
    if (hasAny(closed, {"se2", "subEntry"}))
        lines.emplace_back(DictEntry::Text{{}, has("subEntry")});
}

void EntryReader::characters(const QString &text)
{
    if (stack.empty())
        return;
    // Inside the head group, homograph numbers are dropped and text outside prx and hw is
    // discarded.
    if (has("hg")) {
        if (has("ty_hom"))
            return;
        if (has("prx"))
            pron += text;
        else if (has("hw"))
            head += text;
        return;
    }
    // Only the label part of a sense-number element is collected; the number is copied to the last
    // line while it is a Sense still without runs, so a number read in pieces stays current until
    // the sense text begins.
    if (has("sn")) {
        if (has("ty_label"))
            number += trimBlanks(text);
        if (!lines.empty()) {
            if (auto *sense = std::get_if<DictEntry::Sense>(&lines.back()); sense && sense->runs.empty())
                sense->number = number;
        }
        return;
    }
    if (has("ty_label")) {
        label += text;
        return;
    }
    add({text, styleHere()});
}

DictEntry::Style EntryReader::styleHere() const
{
    auto inside = [this](std::initializer_list<const char *> words) {
        for (const char *w : words) {
            if (has(QString::fromLatin1(w)))
                return true;
        }
        return false;
    };
    // The order decides nesting conflicts: a head word inside an example is styled as example, a
    // bold word inside a label element as bold.
    if (inside({"ex"}))
        return DictEntry::Style::example;
    if (inside({"l", "f", "v", "bold", "hw"}))
        return DictEntry::Style::bold;
    if (inside({"lg", "gg", "sj", "reg", "pos", "fg", "la", "date"}))
        return DictEntry::Style::label;
    return DictEntry::Style::plain;
}

void EntryReader::add(DictEntry::Run run)
{
    if (!lines.empty()) {
        // Head and Label lines take no runs, so text after them starts a new flush Text line.
        if (DictEntry::Runs *runs = runsOf(lines.back())) {
            runs->push_back(std::move(run));
            return;
        }
    }
    lines.emplace_back(DictEntry::Text{{std::move(run)}, false});
}

std::optional<EntryReader> readRecord(const QByteArray &utf8)
{
    EntryReader reader;
    QXmlStreamReader xml(utf8);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartDocument:
            reader.startDocument();
            break;
        case QXmlStreamReader::StartElement:
            // An element without a class attribute pushes an empty set, which keeps the stack in
            // step with endElement.
            reader.startElement(xml.attributes().value(QStringLiteral("class")).toString());
            break;
        case QXmlStreamReader::EndElement:
            reader.endElement();
            break;
        case QXmlStreamReader::Characters:
            reader.characters(xml.text().toString());
            break;
        case QXmlStreamReader::NoToken:
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        }
    }
    // Any parse error discards everything read so far.
    if (xml.hasError())
        return std::nullopt;
    return reader;
}

std::optional<Candidate> finish(const EntryReader &reader)
{
    Candidate c;
    c.head = trimBlanks(reader.head);
    QString pron = reader.pron;
    // Spaces and bars are stripped at both ends: "| abc |" becomes "abc".
    while (!pron.isEmpty() && (pron.front() == ' ' || pron.front() == '|'))
        pron.remove(0, 1);
    while (!pron.isEmpty() && (pron.back() == ' ' || pron.back() == '|'))
        pron.chop(1);
    if (!pron.isEmpty())
        c.pronunciation = pron;
    for (const Line &line : reader.lines) {
        if (isEmpty(line))
            continue;
        const auto *text = std::get_if<DictEntry::Text>(&line);
        // runs.front() cannot fail here: a Text line with no runs counts as empty and was skipped
        // above.
        const QString first = text ? trimBlanks(text->runs.front().text) : QString();
        if (!text || !isHeading(first)) {
            c.lines.push_back(line);
            continue;
        }
        // The first run becomes the label and the rest stay a Text line with the same indentation:
        // runs "PHRASES" and " run off" give Label "PHRASES" and Text " run off".
        c.lines.emplace_back(DictEntry::Label{first});
        c.lines.emplace_back(
            DictEntry::Text{DictEntry::Runs(text->runs.begin() + 1, text->runs.end()), text->indented});
    }
    // Records without a head or without lines give no candidate.
    if (c.head.isEmpty() || c.lines.empty())
        return std::nullopt;
    return c;
}

} // namespace harkwell
