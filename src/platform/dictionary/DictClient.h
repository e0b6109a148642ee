#pragma once

// A small client of the DICT protocol (RFC 2229): the greeting, SHOW DB and DEFINE, with
// status codes and dot-stuffed text bodies. Every call is bounded by a deadline and its reply by
// 1 MB; any protocol error, silence or over-long reply leaves the client broken, and its owner
// starts a new connection.

#include "platform/dictionary/LineChannel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harkwell::dictionary {

struct Database {
    std::string name;        // "gcide"
    std::string description; // "The Collaborative International Dictionary of English v.0.48"
    bool operator==(const Database &) const = default;
};

struct Definition {
    std::string word;     // as the server found it, e.g. "Apposition"
    std::string database; // the database's name
    std::string text;     // the body, lines joined by "\n", dots unstuffed
    bool operator==(const Definition &) const = default;
};

// The status code at the start of a reply line, or nothing when it has none.
std::optional<int> statusOf(const std::string &line);

// A word as one DICT argument: always in double quotes, with backslash and quote escaped.
// Nothing when the word holds control characters or would make an over-long command: those
// could end the command early or be refused by the server.
std::optional<std::string> quoted(const std::string &word);

// The words of a reply line: blank-separated, double-quoted ones unquoted.
std::vector<std::string> replyWords(const std::string &line);

class DictClient {
public:
    explicit DictClient(std::unique_ptr<LineChannel> channel);

    // Reads the server's greeting (status 220).
    bool greet(Deadline deadline);
    // The server's databases in its order; nothing on failure.
    std::optional<std::vector<Database>> showDatabases(Deadline deadline);
    // The definitions of `word` in `database` ("*" for all, in the server's order); empty when
    // there is no match; nothing on failure (also for a word that cannot be sent).
    std::optional<std::vector<Definition>> define(const std::string &database, const std::string &word,
                                                  Deadline deadline);

    bool broken() const { return broken_; }
    // True while the connection waits, unbroken, for the next command.
    bool ready() const { return !broken_ && channel_->idle(); }

private:
    std::optional<std::string> readLine(Deadline deadline);
    std::optional<std::string> readBody(Deadline deadline);
    std::optional<int> readStatus(Deadline deadline, std::string *line = nullptr);

    std::unique_ptr<LineChannel> channel_;
    std::size_t replyBytes_ = 0; // of the current command's reply
    bool broken_ = false;
};

} // namespace harkwell::dictionary
