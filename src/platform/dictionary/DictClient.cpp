/*
 * Speaks DICT over a line channel. Free helpers parse status codes and reply words and quote
 * arguments, while DictClient runs the greeting, SHOW DB and DEFINE. Every read goes through
 * readLine(), which counts the bytes of the current reply (each command resets the count) and
 * marks the client broken on silence or an over-long reply. Once the client is broken, every later
 * call fails at once.
 */
#include "platform/dictionary/DictClient.h"

namespace harkwell::dictionary {

namespace {

// RFC 2229 limits a command line to 1024 octets including CR LF.
constexpr std::size_t maxCommand = 1022;

// The longest entry of the largest dictionaries is a few tens of kilobytes; a reply longer than
// this comes from a broken or hostile server and is not kept.
constexpr std::size_t maxReply = 1 << 20;

} // namespace

// "250 ok" and "250" give 250, while "2500", "25x" and "25" give nothing.
std::optional<int> statusOf(const std::string &line)
{
    if (line.size() < 3)
        return std::nullopt;
    for (int i = 0; i < 3; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return std::nullopt;
    }
    if (line.size() > 3 && line[3] != ' ')
        return std::nullopt;
    return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

// Bytes from 0x80 up pass through, so UTF-8 words are sent as they are; the quoted text may take
// at most 1006 bytes. For example, the word say "hi" becomes "say \"hi\"".
std::optional<std::string> quoted(const std::string &word)
{
    std::string out = "\"";
    for (const char c : word) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            return std::nullopt;
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    if (out.size() > maxCommand - 16)
        return std::nullopt;
    return out;
}

// The header 151 "Apposition" gcide "The dict" gives 151, Apposition, gcide and The dict; a
// backslash makes the next character literal, and a quote left open takes the rest of the line.
std::vector<std::string> replyWords(const std::string &line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size())
                    ++i;
                word += line[i];
            }
            ++i;
        } else {
            for (; i < line.size() && line[i] != ' '; ++i)
                word += line[i];
        }
        words.push_back(std::move(word));
    }
    return words;
}

DictClient::DictClient(std::unique_ptr<LineChannel> channel) : channel_(std::move(channel)) {}

std::optional<std::string> DictClient::readLine(Deadline deadline)
{
    if (broken_)
        return std::nullopt;
    auto line = channel_->readLine(deadline);
    // Two bytes are added per line for its CR LF, so the limit counts the reply as it was sent.
    if (line)
        replyBytes_ += line->size() + 2;
    if (!line || replyBytes_ > maxReply) {
        broken_ = true;
        return std::nullopt;
    }
    return line;
}

std::optional<int> DictClient::readStatus(Deadline deadline, std::string *line)
{
    const auto text = readLine(deadline);
    if (!text)
        return std::nullopt;
    const auto status = statusOf(*text);
    // A line with no status code breaks the client, yet the line is still handed back to the
    // caller.
    if (!status)
        broken_ = true;
    if (line)
        *line = *text;
    return status;
}

// A text body: lines up to the lone ".", a leading doubled dot taken back to one.
std::optional<std::string> DictClient::readBody(Deadline deadline)
{
    std::string body;
    bool first = true;
    for (;;) {
        auto line = readLine(deadline);
        if (!line)
            return std::nullopt;
        // A lone dot ends the body, so a dot on the first line gives an empty body; lines are
        // joined without a trailing newline, and "..x" comes back as ".x".
        if (*line == ".")
            return body;
        if (line->starts_with(".."))
            line->erase(0, 1);
        if (!first)
            body += '\n';
        body += *line;
        first = false;
    }
}

bool DictClient::greet(Deadline deadline)
{
    replyBytes_ = 0;
    const auto status = readStatus(deadline);
    // Any other status, or none, leaves the client broken.
    if (status != 220)
        broken_ = true;
    return !broken_;
}

std::optional<std::vector<Database>> DictClient::showDatabases(Deadline deadline)
{
    replyBytes_ = 0;
    if (broken_ || !channel_->writeLine("SHOW DB", deadline)) {
        broken_ = true;
        return std::nullopt;
    }
    const auto status = readStatus(deadline);
    // 554 gives an empty list, not a failure.
    if (status == 554) // no databases present
        return std::vector<Database>{};
    if (status != 110) {
        // A well-formed refusal keeps the connection usable; only a missing status breaks it.
        broken_ = broken_ || !status;
        return std::nullopt;
    }
    const auto body = readBody(deadline);
    if (!body || readStatus(deadline) != 250)
        return std::nullopt;
    std::vector<Database> databases;
    std::size_t start = 0;
    while (start < body->size()) {
        auto end = body->find('\n', start);
        if (end == std::string::npos)
            end = body->size();
        const auto words = replyWords(body->substr(start, end - start));
        // Lines with fewer than two words are skipped.
        if (words.size() >= 2)
            databases.push_back({words[0], words[1]});
        start = end + 1;
    }
    return databases;
}

std::optional<std::vector<Definition>> DictClient::define(const std::string &database, const std::string &word,
                                                          Deadline deadline)
{
    const auto argument = quoted(word);
    // A word that cannot be sent fails without touching the connection, so the client stays
    // usable.
    if (!argument || broken_)
        return std::nullopt;
    replyBytes_ = 0;
    if (!channel_->writeLine("DEFINE " + database + " " + *argument, deadline)) {
        broken_ = true;
        return std::nullopt;
    }
    const auto status = readStatus(deadline);
    if (status == 552) // no match
        return std::vector<Definition>{};
    if (status != 150) {
        // 550 invalid database, 501 syntax: a refusal on a working connection.
        return std::nullopt;
    }
    std::vector<Definition> definitions;
    for (;;) {
        std::string line;
        // Each definition comes as a 151 header followed by its body, and 250 ends the list; any
        // other status breaks the client.
        const auto next = readStatus(deadline, &line);
        if (next == 250)
            return definitions;
        if (next != 151) {
            broken_ = true;
            return std::nullopt;
        }
        const auto words = replyWords(line); // 151 "word" database "description"
        auto body = readBody(deadline);
        if (!body)
            return std::nullopt;
        // A short header falls back to the word and database that were asked for.
        definitions.push_back(
            {words.size() > 1 ? words[1] : word, words.size() > 2 ? words[2] : database, std::move(*body)});
    }
}

} // namespace harkwell::dictionary
