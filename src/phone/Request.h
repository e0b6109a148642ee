#pragma once

// Reading a phone's request: the head's bytes as they arrive, then its request line into a
// path and a query. Plain functions over bytes, with no socket in sight.
//
// One request per connection. The head ends at the first blank line; nothing after it is read.
// Only the request target counts: the method, the version and every header line are ignored.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace harkwell {

namespace phone {
inline constexpr std::size_t kReadChunk = 16'384;   // bytes asked for per receive, at most
inline constexpr std::size_t kLargestHead = 32'768; // more than this without a blank line: refused
} // namespace phone

// Collects a request head from the bytes of one connection.
class HeadReader {
public:
    enum class Status {
        needMore, // no blank line yet: read again
        complete, // head() holds the head
        refused,  // too long, or the peer stopped sending before the blank line: close, no reply
    };

    // Takes the next bytes received.
    Status feed(std::string_view bytes);
    // The peer has finished sending.
    Status peerFinished();
    Status status() const { return status_; }
    // The bytes before the first blank line, once complete.
    std::string_view head() const;

private:
    std::string buffer_;
    std::size_t headLength_ = 0;
    Status status_ = Status::needMore;
};

// The query of a request: names and values percent-decoded and made valid UTF-8, "+" kept as
// a plus sign, the first of repeated names kept, the empty text for a name without a value.
using Query = std::map<std::string, std::string, std::less<>>;

// A query's value, or `otherwise` when the name is missing.
std::string queryValue(const Query &query, std::string_view name, std::string_view otherwise = {});

// A query's whole number: an optional "+" or "-" and decimal digits only, within 64 bits;
// nothing for anything else (the empty text included).
std::optional<std::int64_t> decimalNumber(std::string_view text);

struct PhoneRequest {
    std::string path; // percent-decoded
    Query query;
    bool operator==(const PhoneRequest &) const = default;
};

// The request a head asks for; nothing when its request line has fewer than two words or its
// target is not a valid address path (such a connection is closed without a reply).
std::optional<PhoneRequest> parseRequest(std::string_view head);

// The log line of a request ("phone: <path> from <name> <n>"), each value cut to a sane
// length; nothing for "/state", which the phone polls all the time.
std::optional<std::string> requestLogLine(const PhoneRequest &request);

} // namespace harkwell
