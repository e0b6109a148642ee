/*
 * Turns a GCIDE entry from a DICT server into an Article and then into either markup or one plain
 * line. read() first replaces bracketed character codes through gcideCharacters and decode, and
 * drops source tags from each line. It then splits the opening paragraph into head word,
 * pronunciation, part of speech and etymologies with readHeader. The remaining lines become lead,
 * numbered sense, phrase and note blocks with sub-senses and quotations, chosen by indentation,
 * blank lines and a small mode machine. gcideMarkup writes the Article through Markup, styling
 * labels and cross-references with inlineText, while gcidePlain keeps only the part of speech, the
 * lead, and the senses with their sub-senses.
 */
#include "platform/dictionary/GcideText.h"

#include "platform/dictionary/Markup.h"

#include <QHash>
#include <QRegularExpression>
#include <vector>

namespace harkwell::dictionary {

namespace {

// ---- characters ----------------------------------------------------------------------------

QString withMark(QChar base, char16_t mark)
{
    // NFC composes the base and the mark into one precomposed character where Unicode has one,
    // e.g. 'a' with a breve becomes a single character. Otherwise the two stay separate.
    return (QString(base) + QChar(mark)).normalized(QString::NormalizationForm_C);
}

const QHash<QString, QString> &namedCharacters()
{
    // Looked up before the pattern rules below, so a name here wins even where a pattern would
    // also match it, as "cced" and "ntil" do.
    static const QHash<QString, QString> table{
        {"ae", "æ"},     {"AE", "Æ"},     {"oe", "œ"},     {"OE", "Œ"},     {"=ae", "ǣ"},    {"root", "√"},
        {"eth", "ð"},    {"thorn", "þ"},  {"yogh", "ȝ"},   {"ng", "ŋ"},     {"deg", "°"},    {"sect", "§"},
        {"alpha", "α"},  {"beta", "β"},   {"gamma", "γ"},  {"delta", "δ"},  {"pounds", "£"}, {"imac", "ī"},
        {"=oo", "o͞o"},   {"oo^", "o͝o"},   {"th", "th"},    {"bprime", "″"}, {"prime", "′"},  {"frac12", "½"},
        {"frac14", "¼"}, {"frac34", "¾"}, {"dagger", "†"}, {"para", "¶"},   {"cced", "ç"},   {"ntil", "ñ"},
    };
    return table;
}

// One code without its brackets, or nothing when it is no character code.
std::optional<QString> decode(const QString &code)
{
    // Rules are tried in order: this table, then two-character codes, then letter plus
    // "cir"/"til"/"ced", then letter plus "um", then letter plus "acute"/"grave".
    if (const auto it = namedCharacters().constFind(code); it != namedCharacters().constEnd())
        return *it;
    if (code.size() == 2) {
        const QChar a = code[0];
        const QChar b = code[1];
        // The order of the two characters decides: "a^" gives a breve, while "^a" gives the mark
        // that '^' has in prefixMarks.
        if (b == '^' && a.isLetter())
            return withMark(a, 0x0306); // breve
        static const QHash<QChar, char16_t> prefixMarks{{'"', 0x0308}, {'=', 0x0304}, {'-', 0x0331},
                                                        {'.', 0x0323}, {'~', 0x0303}, {'^', 0x0302},
                                                        {'`', 0x0300}, {',', 0x0327}, {'\'', 0x0301}};
        // The first character picks the mark and the second is the letter that carries it.
        if (b.isLetter() && prefixMarks.contains(a))
            return withMark(b, prefixMarks.value(a));
    }
    // For example, "ntil" is the letter n plus the "til" suffix.
    if (code.size() == 4 && code[0].isLetter()) { // [acir], [ntil], [cced]
        static const QHash<QString, char16_t> suffixMarks{{"cir", 0x0302}, {"til", 0x0303}, {"ced", 0x0327}};
        if (const auto it = suffixMarks.constFind(code.mid(1)); it != suffixMarks.constEnd())
            return withMark(code[0], *it);
    }
    // For example, "uum" gives u with the same mark that the '"' prefix gives.
    if (code.size() == 3 && code[0].isLetter() && code.mid(1) == "um")
        return withMark(code[0], 0x0308);
    // The suffix must equal "acute" or "grave" exactly, so only six-character codes such as
    // "eacute" can pass.
    if (code.size() >= 6 && code[0].isLetter() && (code.mid(1) == "acute" || code.mid(1) == "grave"))
        return withMark(code[0], code.mid(1) == "acute" ? 0x0301 : 0x0300);
    // The caller keeps an unknown code as written, brackets included.
    return std::nullopt;
}

// The stress and syllable marks of a \pronunciation\: " primary, ` secondary, * syllable.
QString pronunciation(QString text)
{
    // For example, ab*bre"vi*ate becomes ab·bre´vi·ate.
    text.replace('"', QStringLiteral("´")).replace('`', QStringLiteral("ˋ")).replace('*', QStringLiteral("·"));
    return text.trimmed();
}

// ---- structure -----------------------------------------------------------------------------

struct Quote {
    QString text;
    QString author;
};

struct Item {
    QString text;
    std::vector<Quote> quotes;
};

struct Block {
    enum class Kind { lead, sense, phrase, note } kind;
    QString number;
    Item item;
    std::vector<Item> subs;
};

struct Article {
    QString head;
    QString pron;
    QString pos;
    std::vector<QString> etymologies;
    std::vector<Block> blocks;
};

// A bracket group holding only source names, e.g. "[1913 Webster +PJC]" or "[WordNet 1.5]".
const QRegularExpression &sourceTag()
{
    // Matches one bracket group without nested brackets, plus the spaces before it, so removing it
    // leaves no gap; "[AS]" is matched only on its own.
    static const QRegularExpression re(
        QStringLiteral(R"(\s*\[(?:[^\[\]]*(?:Webster|WordNet|PJC|Century Dict|RDH|RHUD)[^\[\]]*|AS)\])"));
    return re;
}

int indentOf(const QString &line)
{
    int n = 0;
    // Counts spaces only; a tab counts as text.
    while (n < line.size() && line[n] == ' ')
        ++n;
    return n;
}

void append(QString &to, const QString &more)
{
    // Skipping empty pieces keeps double spaces out of the joined text.
    if (more.isEmpty())
        return;
    if (!to.isEmpty())
        to += ' ';
    to += more;
}

// The text after a balanced bracket group that opens at `from`, or -1 when it never closes.
qsizetype closingBracket(const QString &text, qsizetype from)
{
    // `from` must point at '['; the result is the index of the matching ']'. For "[a [b] c] d"
    // from 0, the result is 8.
    int depth = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == '[')
            ++depth;
        else if (text[i] == ']' && --depth == 0)
            return i;
    }
    return -1;
}

// Head word, pronunciation, part of speech and etymology from the opening paragraph; what is
// left is the start of the definition.
QString readHeader(const QString &header, Article &article)
{
    // The head is everything before the first backslash pair. For "Cat \Cat\, n.", the head and
    // the syllables are both "Cat", so no pronunciation is set.
    static const QRegularExpression headAndPron(QStringLiteral(R"(^(.*?)\s*\\([^\\]*)\\)"));
    // Skips alternative forms with their own backslash spelling, like ", or Colour \Col"our\", as
    // often as they repeat, so only the first head and spelling are kept.
    static const QRegularExpression alternate(QStringLiteral(R"(^\s*,?\s*(?:or\s+)?[^\\,\[\(\{]+\\[^\\]*\\)"));
    // A respelling in parentheses right after the spelling replaces the syllable pronunciation.
    static const QRegularExpression respelled(QStringLiteral(R"(^\s*\(([^()]*)\))"));
    // Abbreviations of up to eight letters with a dot, repeated and joined by "&" or "or", e.g.
    // "v. t. & i.".
    static const QRegularExpression pos(QStringLiteral(R"(^(?:[A-Za-z]{1,8}\.\s*(?:&\s*|or\s+)?)+)"));
    QString rest = header;
    const auto m = headAndPron.match(header);
    if (m.hasMatch()) {
        article.head = m.captured(1).trimmed();
        // The syllable spelling marks the stress and the syllables. One that is only the head word
        // again (a word of one syllable, or a further record that leaves its sound to the first)
        // says nothing of how the word sounds and is no pronunciation.
        const QString syllables = m.captured(2).trimmed();
        if (syllables.compare(article.head, Qt::CaseInsensitive) != 0)
            article.pron = pronunciation(syllables);
        rest = header.mid(m.capturedEnd());
        for (auto more = alternate.match(rest); more.hasMatch(); more = alternate.match(rest))
            rest = rest.mid(more.capturedEnd());
        if (const auto r = respelled.match(rest); r.hasMatch()) {
            article.pron = pronunciation(r.captured(1));
            rest = rest.mid(r.capturedEnd());
        }
    } else {
        // With no backslash pair, the head is the text up to the first comma, or the whole header
        // when there is no comma; in that case nothing is left over.
        const qsizetype comma = header.indexOf(',');
        article.head = header.left(comma).trimmed();
        rest = comma < 0 ? QString() : header.mid(comma + 1);
    }
    while (rest.startsWith(',') || rest.startsWith(' '))
        rest.remove(0, 1);
    if (const auto p = pos.match(rest); p.hasMatch()) {
        article.pos = p.captured(0).trimmed();
        rest = rest.mid(p.capturedEnd());
        while (rest.startsWith(',') || rest.startsWith(';') || rest.startsWith(' '))
            rest.remove(0, 1);
    }
    // Leading bracket groups are kept as etymologies with their brackets. An unbalanced group
    // stops the loop and stays in the text.
    for (;;) {
        rest = rest.trimmed();
        if (!rest.startsWith('['))
            break;
        const qsizetype end = closingBracket(rest, 0);
        if (end < 0)
            break;
        article.etymologies.push_back(rest.left(end + 1));
        rest = rest.mid(end + 1);
    }
    return rest;
}

Article read(const QString &raw)
{
    Article article;
    // Character codes are decoded before any line pattern runs, so codes inside words are already
    // letters when senses and labels are matched.
    const QStringList lines = gcideCharacters(raw).split('\n');
    qsizetype i = 0;
    // The opening paragraph: up to a blank line or the first numbered sense.
    static const QRegularExpression senseStart(QStringLiteral(R"(^(\d+)\.\s+(.*)$)"));
    static const QRegularExpression subStart(QStringLiteral(R"(^\(([a-z])\)(?:\s+(.*))?$)"));
    static const QRegularExpression inlineAuthor(QStringLiteral(R"(^(.*?\S)\s+--([A-Z0-9].*)$)"));
    QString header;
    for (; i < lines.size(); ++i) {
        QString line = lines[i];
        line.remove(sourceTag());
        const QString t = line.trimmed();
        // The first line never ends the header, even when it looks like "1. ..."; the break leaves
        // i at the ending line, so the second loop starts there.
        if (t.isEmpty() || (i > 0 && senseStart.match(t).hasMatch()))
            break;
        append(header, t);
    }
    const QString lead = readHeader(header, article);
    // Text after the header's parts opens the article as a lead block.
    if (!lead.isEmpty())
        article.blocks.push_back({Block::Kind::lead, {}, {lead, {}}, {}});

    // item: a line adds to the current item's text; quote: indented lines continue the last
    // quotation; author: lines indented 30 or more continue its author.
    enum class Mode { item, quote, author } mode = Mode::item;
    bool afterBlank = false;
    // The current item is the last sub-sense of the last block, else that block's own item. An
    // empty lead block is made when there is none yet.
    auto target = [&]() -> Item & {
        if (article.blocks.empty())
            article.blocks.push_back({Block::Kind::lead, {}, {}, {}});
        Block &b = article.blocks.back();
        return b.subs.empty() ? b.item : b.subs.back();
    };
    // "Be brief. --Shak." gives the quotation "Be brief." and the author "Shak.", then switches to
    // author mode. A capital letter or digit must follow "--".
    auto quoteLine = [&](const QString &t) {
        Item &item = target();
        const auto a = inlineAuthor.match(t);
        append(item.quotes.back().text, a.hasMatch() ? a.captured(1) : t);
        if (a.hasMatch()) {
            item.quotes.back().author = a.captured(2).trimmed();
            mode = Mode::author;
        }
    };
    for (; i < lines.size(); ++i) {
        QString line = lines[i];
        // Tested before tags are removed, so a line holding only a source tag is skipped without
        // counting as a paragraph break.
        const bool wasBlank = line.trimmed().isEmpty();
        line.remove(sourceTag());
        const QString t = line.trimmed();
        if (t.isEmpty()) {
            if (wasBlank) {
                afterBlank = true;
                mode = Mode::item;
            }
            continue;
        }
        const int indent = indentOf(line);
        // True only for the first non-empty line after a blank one; exchange clears it for the
        // lines that follow.
        const bool paragraph = std::exchange(afterBlank, false);
        // Structural starts (sense, sub-sense, note, phrase) are tested before the quotation
        // rules. The indent limit keeps deeply indented numbered lines inside quotations from
        // starting senses.
        if (const auto s = senseStart.match(t); s.hasMatch() && indent < 8) {
            article.blocks.push_back({Block::Kind::sense, s.captured(1), {s.captured(2), {}}, {}});
            mode = Mode::item;
        } else if (const auto sub = subStart.match(t); sub.hasMatch() && indent < 10 && !article.blocks.empty() &&
                                                       article.blocks.back().kind != Block::Kind::note) {
            // The letter of "(a)" is not kept. A note block never takes sub-senses, so there the
            // line falls through to the rules below.
            article.blocks.back().subs.push_back({sub.captured(2), {}});
            mode = Mode::item;
        } else if ((t.startsWith("Note:") || t.startsWith("Syn:")) && indent < 8) {
            article.blocks.push_back({Block::Kind::note, {}, {t, {}}, {}});
            mode = Mode::item;
        } else if (paragraph && t.startsWith('{') && indent < 8) {
            article.blocks.push_back({Block::Kind::phrase, {}, {t, {}}, {}});
            mode = Mode::item;
        } else if (t.startsWith("--") && mode == Mode::quote) {
            target().quotes.back().author = t.mid(2).trimmed();
            mode = Mode::author;
        } else if (mode == Mode::author && indent >= 30) {
            append(target().quotes.back().author, t);
        } else if (paragraph && indent >= 8) {
            target().quotes.push_back({});
            mode = Mode::quote;
            quoteLine(t);
        } else if (mode == Mode::quote && indent >= 8) {
            quoteLine(t);
        } else {
            // Anything else continues the current item's text and ends any quotation.
            append(target().text, t);
            mode = Mode::item;
        }
    }
    return article;
}

// ---- writing -------------------------------------------------------------------------------

// Running text with its labels: a leading "(Zool.)", short bracketed labels such as "[Obs.]",
// and cross-references in braces, which lose their braces.
void inlineText(Markup &m, const QString &text)
{
    // Used only for a leading label like "(Zool.)": a capital letter, then up to 30 characters
    // without parentheses, at the very start.
    static const QRegularExpression token(QStringLiteral(R"(^\([A-Z][^()]{0,30}\)|\[[^\[\]]{1,30}\]|\{([^{}]*)\})"));
    // Finds brackets of 1 to 30 characters without braces, or any brace group; parentheses later
    // in the text stay plain.
    static const QRegularExpression anyToken(QStringLiteral(R"(\[[^\[\]{}]{1,30}\]|\{[^{}]*\})"));
    QString rest = text;
    if (const auto lead = token.match(rest); lead.hasMatch() && lead.captured(0).startsWith('(')) {
        m.span("reg", lead.captured(0));
        rest = rest.mid(lead.capturedEnd());
    }
    qsizetype from = 0;
    for (auto t = anyToken.match(rest, from); t.hasMatch(); t = anyToken.match(rest, from)) {
        if (t.capturedStart() > from)
            m.text(rest.mid(from, t.capturedStart() - from));
        const QString piece = t.captured(0);
        if (piece.startsWith('{'))
            m.span("xr", piece.mid(1, piece.size() - 2));
        else
            m.span("reg", piece);
        from = t.capturedEnd();
    }
    if (from < rest.size())
        m.text(rest.mid(from));
}

QString withoutBraces(QString text) { return text.remove('{').remove('}'); }

void quotes(Markup &m, const std::vector<Quote> &list)
{
    for (const Quote &q : list) {
        // Braces are stripped, each quotation gets its own element, and a dash is put before the
        // author.
        m.open("msDict t_core").span("ex", withoutBraces(q.text));
        if (!q.author.isEmpty())
            m.text(" ").span("gg", QStringLiteral("—") + q.author);
        m.close();
    }
}

// A block's text, its quotations and its sub-senses with theirs, inside the block's element.
void body(Markup &m, const QString &text, const Block &b)
{
    inlineText(m, text);
    quotes(m, b.item.quotes);
    for (const Item &sub : b.subs) {
        // Each sub-sense element is closed before its quotations, so they follow it as siblings.
        m.open("msDict t_subsense");
        inlineText(m, sub.text);
        m.close();
        quotes(m, sub.quotes);
    }
}

// "{To go about}, ..." : the phrase in bold, then its definition.
void phrase(Markup &m, const Block &b)
{
    const QString &text = b.item.text;
    const qsizetype end = text.indexOf('}');
    m.open("subEntry");
    // The first '}' ends the phrase: "{To go about}, to attempt" gives bold "To go about" and the
    // body ", to attempt". Without a '}', the whole text, braces included, goes to the body.
    if (text.startsWith('{') && end > 0) {
        m.span("l", text.mid(1, end - 1));
        body(m, text.mid(end + 1), b);
    } else {
        body(m, text, b);
    }
    m.close();
}

} // namespace

QString gcideCharacters(const QString &text)
{
    // A code is 1 to 8 characters with no brackets or whitespace. "[Obs.]" matches but decodes to
    // nothing, so it stays as written.
    static const QRegularExpression code(QStringLiteral(R"(\[([^\[\]\s]{1,8})\])"));
    QString out;
    qsizetype from = 0;
    for (auto c = code.match(text, from); c.hasMatch(); c = code.match(text, from)) {
        out += text.mid(from, c.capturedStart() - from);
        const auto decoded = decode(c.captured(1));
        out += decoded ? *decoded : c.captured(0);
        from = c.capturedEnd();
    }
    // The text after the last code is appended.
    return out + text.mid(from);
}

QString gcideMarkup(const QString &text)
{
    const Article a = read(text);
    Markup m;
    m.open("hg").span("hw", a.head);
    if (!a.pron.isEmpty())
        m.span("prx", QStringLiteral("| ") + a.pron + QStringLiteral(" |"));
    m.close();
    if (!a.pos.isEmpty())
        m.open("posg").span("pos", a.pos).close();
    for (const QString &etymology : a.etymologies) {
        m.open("etym");
        // The outer brackets are stripped; the inner text gets its labels and cross-references
        // styled.
        inlineText(m, etymology.mid(1, etymology.size() - 2));
        m.close();
    }
    for (const Block &b : a.blocks) {
        switch (b.kind) {
        case Block::Kind::lead:
            m.open("msDict t_core");
            inlineText(m, b.item.text);
            m.close();
            quotes(m, b.item.quotes);
            break;
        case Block::Kind::sense:
            m.open("se2").span("sn ty_label", b.number);
            body(m, b.item.text, b);
            m.close();
            break;
        case Block::Kind::phrase:
            phrase(m, b);
            break;
        case Block::Kind::note:
            m.open("note");
            body(m, b.item.text, b);
            m.close();
            break;
        }
    }
    return m.finish();
}

QString gcidePlain(const QString &text)
{
    const Article a = read(text);
    // Notes, phrases and quotations are dropped here, and braces are removed from what is kept.
    QString body = a.pos;
    for (const Block &b : a.blocks) {
        if (b.kind == Block::Kind::lead)
            append(body, withoutBraces(b.item.text));
        if (b.kind != Block::Kind::sense)
            continue;
        append(body, b.number + ' ' + withoutBraces(b.item.text));
        for (const Item &sub : b.subs)
            append(body, QStringLiteral("• ") + withoutBraces(sub.text));
    }
    // Without a pronunciation, the head word is left out as well.
    if (a.pron.isEmpty())
        return body;
    // For example, "Cat | kat | n. 1 A small animal ...".
    return a.head + QStringLiteral(" | ") + a.pron + QStringLiteral(" | ") + body;
}

} // namespace harkwell::dictionary
