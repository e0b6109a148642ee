/*
 * Parses a dictd WordNet entry into an Article, then renders it either as Markup or as one plain
 * line. read() takes the first line as the head word, starts a sense on each line that opens with
 * a part-of-speech code or a number and a colon, and joins other lines onto the latest sense;
 * splitSense() then takes out the bracketed lists, the gloss and the quoted examples.
 */
#include "platform/dictionary/WordNetText.h"

#include "platform/dictionary/Markup.h"

#include <QRegularExpression>
#include <vector>

namespace harkwell::dictionary {

namespace {

// One bracketed list: kind is the word before its colon, which may also be "pertainym" or
// "attribute", and words are the brace contents in order.
struct Related {
    QString kind; // "syn", "ant", "also"
    QStringList words;
};

// number is empty for a part of speech whose line has no digits, as in "n : a thing".
struct Sense {
    QString pos; // non-empty on the first sense of a part of speech
    QString number;
    QString gloss;
    QStringList examples;
    std::vector<Related> related;
};

struct Article {
    QString head;
    std::vector<Sense> senses;
};

QString partOfSpeech(const QString &code)
{
    if (code == "n")
        return QStringLiteral("noun");
    if (code == "v")
        return QStringLiteral("verb");
    if (code == "adj")
        return QStringLiteral("adjective");
    if (code == "adv")
        return QStringLiteral("adverb");
    return code;
}

// Splits a sense's joined text into gloss, examples and related-word lists.
void splitSense(const QString &text, Sense &sense)
{
    static const QRegularExpression related(QStringLiteral(R"(\[(syn|ant|also|pertainym|attribute):\s*([^\]]*)\])"));
    static const QRegularExpression braced(QStringLiteral(R"(\{([^{}]*)\})"));
    static const QRegularExpression example(QStringLiteral(R"re("([^"]*)")re"));
    QString rest = text;
    // Each pass cuts the first list still in rest, so the loop ends when none remain; "growth
    // [syn: {rise}, {gain}]" gives kind "syn", words "rise" and "gain", and leaves "growth ".
    for (auto m = related.match(rest); m.hasMatch(); m = related.match(rest)) {
        Related r{m.captured(1), {}};
        for (auto w = braced.globalMatch(m.captured(2)); w.hasNext();)
            r.words << w.next().captured(1);
        sense.related.push_back(r);
        rest.remove(m.capturedStart(), m.capturedLength());
    }
    rest = rest.trimmed();
    // Examples begin at the first `; "`, as in `growth; "a big growth"`, which gives gloss
    // "growth"; a text opening with a quote cuts at 0 and keeps an empty gloss, and one with
    // neither is all gloss.
    const qsizetype firstExample = rest.indexOf(QStringLiteral("; \""));
    const bool onlyExamples = rest.startsWith('"');
    const qsizetype cut = onlyExamples ? 0 : firstExample;
    if (cut < 0) {
        sense.gloss = rest;
        return;
    }
    sense.gloss = rest.left(cut).trimmed();
    for (auto e = example.globalMatch(rest.mid(cut)); e.hasNext();)
        sense.examples << e.next().captured(1);
}

Article read(const QString &raw)
{
    // "     n 1: a thing" gives pos "noun", number "1" and text "a thing"; later senses of it,
    // like "     2: another", match senseStart.
    static const QRegularExpression posStart(QStringLiteral(R"(^\s+(n|v|adj|adv)\s+(\d*)\s*:\s*(.*)$)"));
    static const QRegularExpression senseStart(QStringLiteral(R"(^\s+(\d+)\s*:\s*(.*)$)"));
    Article article;
    const QStringList lines = raw.split('\n');
    if (!lines.isEmpty())
        article.head = lines.front().trimmed();
    // texts[i] is the raw text of senses[i]; both grow together, keeping the indices paired.
    std::vector<QString> texts;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (const auto p = posStart.match(line); p.hasMatch()) {
            article.senses.push_back({partOfSpeech(p.captured(1)), p.captured(2), {}, {}, {}});
            texts.push_back(p.captured(3).trimmed());
        } else if (const auto s = senseStart.match(line); s.hasMatch()) {
            article.senses.push_back({{}, s.captured(1), {}, {}, {}});
            texts.push_back(s.captured(2).trimmed());
        } else if (!texts.empty() && !line.trimmed().isEmpty()) {
            texts.back() += ' ' + line.trimmed();
        }
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        splitSense(texts[i], article.senses[i]);
    return article;
}

QString relatedLabel(const QString &kind)
{
    if (kind == "syn")
        return QStringLiteral("synonyms:");
    if (kind == "ant")
        return QStringLiteral("antonyms:");
    if (kind == "also")
        return QStringLiteral("see also:");
    return kind + ':';
}

} // namespace

QString wordNetMarkup(const QString &text)
{
    const Article a = read(text);
    Markup m;
    m.open("hg").span("hw", a.head).close();
    for (const Sense &s : a.senses) {
        if (!s.pos.isEmpty())
            m.open("posg").span("pos", s.pos).close();
        m.open("se2");
        if (!s.number.isEmpty())
            m.span("sn ty_label", s.number);
        // A gloss may open with a field in parentheses: "(biology) growth in ...".
        static const QRegularExpression field(QStringLiteral(R"(^\([^()]{1,40}\))"));
        if (const auto f = field.match(s.gloss); f.hasMatch())
            m.span("reg", f.captured(0)).text(s.gloss.mid(f.capturedEnd()));
        else
            m.text(s.gloss);
        // The first example follows the gloss after ": " (nothing when the gloss is empty), later
        // ones after "; ".
        for (qsizetype i = 0; i < s.examples.size(); ++i)
            m.text(i == 0 ? (s.gloss.isEmpty() ? QString() : QStringLiteral(": ")) : QStringLiteral("; "))
                .span("ex", s.examples[i]);
        for (const Related &r : s.related)
            m.open("msDict t_core")
                .span("lg", relatedLabel(r.kind))
                .text(' ' + r.words.join(QStringLiteral(", ")))
                .close();
        m.close();
    }
    return m.finish();
}

QString wordNetPlain(const QString &text)
{
    // A period is added unless the sense ends in . : ; ) ] or a lowercase letter; `growth; "a big
    // growth"` ends in a quote and so gets one before " 2 ...".
    static const QRegularExpression senseEnd(QStringLiteral(R"([.:;)\]a-z]$)"));
    const Article a = read(text);
    QStringList pieces;
    for (const Sense &s : a.senses) {
        if (!s.pos.isEmpty())
            pieces << s.pos;
        QString sense = s.gloss;
        for (const QString &e : s.examples)
            sense += (sense.isEmpty() ? QString() : QStringLiteral("; ")) + '"' + e + '"';
        // A sense number is told from other digits by the punctuation before it.
        if (!senseEnd.match(sense).hasMatch())
            sense += '.';
        pieces << (s.number.isEmpty() ? sense : s.number + ' ' + sense);
    }
    return pieces.join(' ');
}

} // namespace harkwell::dictionary
