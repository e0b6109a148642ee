/*
 * Splits a line's styled runs into tokens at white space, keeping each piece's style, so one token
 * may span several runs; tokenText joins a token's pieces back into the text it shows.
 */
#include "lookup/EntryTokens.h"

namespace harkwell {

std::vector<EntryToken> entryTokens(const DictEntry::Runs &runs)
{
    std::vector<EntryToken> tokens;
    EntryToken current;
    for (const DictEntry::Run &run : runs) {
        QString buffer;
        // Bold "big" followed by plain ", red" gives tokens bold "big" with plain ",", then plain
        // "red".
        for (const QChar c : run.text) {
            if (!c.isSpace()) {
                buffer += c;
                continue;
            }
            if (!buffer.isEmpty()) {
                current.push_back({buffer, run.style});
                buffer.clear();
            }
            // Consecutive white space closes at most one token, so no empty token is ever pushed;
            // isSpace also counts tabs and line breaks.
            if (!current.empty()) {
                tokens.push_back(std::move(current));
                current.clear();
            }
        }
        // The token stays open: the next run continues it unless it begins with white space.
        if (!buffer.isEmpty())
            current.push_back({buffer, run.style});
    }
    if (!current.empty())
        tokens.push_back(std::move(current));
    return tokens;
}

QString tokenText(const EntryToken &token)
{
    QString text;
    for (const DictEntry::Run &piece : token)
        text += piece.text;
    return text;
}

} // namespace harkwell
