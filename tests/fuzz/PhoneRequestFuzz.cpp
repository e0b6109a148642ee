// The bytes a phone sends on one connection, read as the link reads them: the head assembled
// from whatever pieces the network delivers, its request line read into a path and a query, and
// the line the log gets.

#include "FuzzTarget.h"

#include "common/Trace.h"
#include "common/Utf8.h"
#include "phone/Request.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

using namespace harkwell;

namespace {

using Status = HeadReader::Status;

struct Outcome {
    Status status = Status::needMore;
    std::string head;
    bool operator==(const Outcome &) const = default;
};

// Feeds `bytes` in pieces as long as `pieceLength` says (from the offset a piece starts at) until
// the reader decides, then tells it the peer has finished. `ends` gets where the fed pieces end.
Outcome readInPieces(std::string_view bytes, const std::function<std::size_t(std::size_t)> &pieceLength,
                     std::vector<std::size_t> &ends)
{
    HeadReader reader;
    Status status = Status::needMore;
    for (std::size_t at = 0; at < bytes.size() && status == Status::needMore;) {
        const std::size_t length = std::clamp<std::size_t>(pieceLength(at), 1, bytes.size() - at);
        status = reader.feed(bytes.substr(at, length));
        at += length;
        ends.push_back(at);
    }
    status = reader.peerFinished();
    const Outcome outcome{status, std::string(reader.head())};
    // Whatever follows the blank line is never looked at, nor is a peer finishing afterwards.
    fuzz::check(reader.feed("GET /other HTTP/1.1\r\n\r\n") == status && reader.peerFinished() == status &&
                    reader.head() == outcome.head,
                "a reader that has decided stays decided");
    return outcome;
}

// What the reader must make of `bytes` delivered in pieces ending at `ends`: the bytes before the
// first blank line once it has arrived, unless the bytes held passed the limit at the end of a
// piece before it; a refusal otherwise.
Outcome expected(std::string_view bytes, const std::vector<std::size_t> &ends)
{
    const std::size_t blank = bytes.find("\r\n\r\n");
    if (blank == std::string_view::npos)
        return {Status::refused, {}};
    const std::size_t headEnd = blank + 4;
    const bool refusedEarlier = std::any_of(
        ends.begin(), ends.end(), [&](std::size_t end) { return end > phone::kLargestHead && end < headEnd; });
    if (refusedEarlier)
        return {Status::refused, {}};
    return {Status::complete, std::string(bytes.substr(0, blank))};
}

bool validUtf8(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t length = utf8SequenceLength(text);
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

// Every byte but the unreserved characters and `keep` as a percent escape.
std::string escaped(std::string_view text, std::string_view keep)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           std::string_view("-._~").find(c) != std::string_view::npos ||
                           keep.find(c) != std::string_view::npos;
        if (plain) {
            out += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += {'%', kHex[byte >> 4], kHex[byte & 15]};
        }
    }
    return out;
}

// The request as a target that asks for it again.
std::string targetOf(const PhoneRequest &request)
{
    std::string target = escaped(request.path, "/");
    if (!request.query.empty()) {
        target += '?';
        for (const auto &[name, value] : request.query)
            target += escaped(name, "") + "=" + escaped(value, "") + "&";
        target.pop_back();
    }
    return target.empty() ? "#" : target;
}

// The digits of a whole number as a decimal text holds them: sign, no "+", no leading zeros.
std::string plainDigits(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
    if (text.empty())
        return "0";
    return (negative ? "-" : "") + std::string(text);
}

// The longest line: "phone: ", " from " and " " around the path, the name and the piece number,
// each cut to 100, 60 and 20 bytes and marked by an ellipsis of 3 bytes.
constexpr std::size_t kLongestLogLine = 7 + 6 + 1 + 100 + 60 + 20 + 3 * 3;

void checkRequest(const PhoneRequest &request)
{
    bool utf8 = validUtf8(request.path);
    for (const auto &[name, value] : request.query)
        utf8 = utf8 && validUtf8(name) && validUtf8(value);
    fuzz::check(utf8, "the path and every query name and value are valid UTF-8");

    fuzz::check(parseRequest("GET " + targetOf(request) + " HTTP/1.1") == request,
                "a request written back as a target reads the same");

    for (const auto &[name, value] : request.query) {
        if (const auto number = decimalNumber(value))
            fuzz::check(std::to_string(*number) == plainDigits(value), "a number read from a query is its digits");
    }

    const auto line = requestLogLine(request);
    fuzz::check(line.has_value() == (request.path != "/state"), "every path but /state is logged");
    if (!line)
        return;
    fuzz::check(line->size() <= kLongestLogLine && validUtf8(*line), "the log line is cut short between characters");
    const std::string written = escapeForLog(*line);
    fuzz::check(std::none_of(written.begin(), written.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }),
                "the log line is written as one line without control characters");
}

} // namespace

HARKWELL_FUZZ_TARGET
{
    const std::string_view bytes = fuzz::text(input);
    // The lengths of the pieces: as the link reads (at most a read's worth), all at once, single
    // bytes, broken after every CR and LF (a blank line split in every way), and lengths the
    // bytes themselves choose.
    const std::function<std::size_t(std::size_t)> pieceLengths[] = {
        [](std::size_t) { return phone::kReadChunk; },
        [&](std::size_t) { return bytes.size(); },
        [](std::size_t) { return std::size_t{1}; },
        [&](std::size_t at) { return std::min(bytes.find_first_of("\r\n", at), bytes.size() - 1) - at + 1; },
        [&](std::size_t at) { return std::size_t{1} + static_cast<unsigned char>(bytes[at]) % 23; },
    };
    std::optional<Outcome> asTheLinkReads;
    for (const auto &pieceLength : pieceLengths) {
        std::vector<std::size_t> ends;
        const Outcome outcome = readInPieces(bytes, pieceLength, ends);
        fuzz::check(outcome == expected(bytes, ends),
                    "the head is the bytes before the first blank line however they arrive, unless more than "
                    "the largest head was held without one");
        if (!asTheLinkReads)
            asTheLinkReads = outcome;
    }
    if (asTheLinkReads->status != Status::complete)
        return;
    if (const auto request = parseRequest(asTheLinkReads->head))
        checkRequest(*request);
}
