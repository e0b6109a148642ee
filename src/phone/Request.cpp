#include "phone/Request.h"

#include "common/Hex.h"
#include "common/Trace.h"
#include "common/Utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace harkwell {

namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";
// The request target is read as the rest of the address "http://mac".
constexpr std::string_view kHost = "mac";

// Pieces of `text` between separators, empty pieces dropped.
std::vector<std::string_view> split(std::string_view text, std::string_view separator)
{
    std::vector<std::string_view> pieces;
    std::size_t from = 0;
    // The loop runs up to from == size so that a trailing piece is taken, and empty pieces are
    // skipped. Splitting "GET  /x" on " " gives "GET" and "/x", and leading or doubled CRLFs
    // vanish.
    while (from <= text.size()) {
        const std::size_t at = text.find(separator, from);
        const std::size_t end = at == std::string_view::npos ? text.size() : at;
        if (end > from)
            pieces.push_back(text.substr(from, end - from));
        if (at == std::string_view::npos)
            break;
        from = at + separator.size();
    }
    return pieces;
}

bool isUnreserved(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool isSubDelimiter(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// Whether every character of `text` is allowed in an address part: unreserved characters,
// sub-delimiters, complete percent escapes and the given extra characters.
bool validPart(std::string_view text, std::string_view extra)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escape needs two hex digits inside the text. "%4" at the end, or "%zz", fails the
        // whole part; the two digits are skipped once they are checked.
        if (c == '%') {
            if (i + 2 >= text.size() || hexDigitValue(text[i + 1]) < 0 || hexDigitValue(text[i + 2]) < 0)
                return false;
            i += 2;
            continue;
        }
        if (!isUnreserved(c) && !isSubDelimiter(c) && extra.find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

// The authority of the address: [userinfo "@"] host [":" port], the host a registered name.
bool validAuthority(std::string_view authority)
{
    // Userinfo may also hold ":". The host runs to the first colon after it, and the port may be
    // empty or any run of digits, so "mac:" and "mac:99999" both pass.
    const std::size_t at = authority.find('@');
    if (at != std::string_view::npos) {
        if (!validPart(authority.substr(0, at), ":"))
            return false;
        authority.remove_prefix(at + 1);
    }
    const std::size_t colon = authority.find(':');
    const std::string_view host = authority.substr(0, colon);
    if (!validPart(host, ""))
        return false;
    if (colon == std::string_view::npos)
        return true;
    const std::string_view port = authority.substr(colon + 1);
    return std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a complete escape of two hex digits is decoded. "%2" at the end, or "%g1", is
        // copied as it stands, and "+" stays a plus. The decoded bytes need not be UTF-8, hence
        // repairUtf8.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexDigitValue(text[i + 1]);
            const int low = hexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return repairUtf8(out);
}

struct Address {
    std::string_view path;
    std::optional<std::string_view> query;
};

// The path and query of the address the target completes; nothing when that is no valid
// address. What comes before the target's first "/", "?" or "#" continues the host.
std::optional<Address> splitAddress(std::string_view target)
{
    // The target is glued to "mac" up to its first "/", "?" or "#". "/state?x" leaves the bare
    // host "mac", while "*" gives "mac*", a valid name with an empty path. The Address holds views
    // into target.
    const std::size_t authorityEnd = std::min(target.find_first_of("/?#"), target.size());
    if (!validAuthority(std::string(kHost) + std::string(target.substr(0, authorityEnd))))
        return std::nullopt;
    std::string_view rest = target.substr(authorityEnd);

    const std::size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        if (!validPart(rest.substr(hash + 1), ":@/?"))
            return std::nullopt;
        rest = rest.substr(0, hash);
    }
    Address address;
    const std::size_t question = rest.find('?');
    address.path = rest.substr(0, question);
    if (!validPart(address.path, ":@/"))
        return std::nullopt;
    if (question != std::string_view::npos) {
        address.query = rest.substr(question + 1);
        if (!validPart(*address.query, ":@/?"))
            return std::nullopt;
    }
    return address;
}

Query parseQuery(std::string_view text)
{
    Query query;
    std::size_t from = 0;
    // The text is split on "&" before decoding, so an escaped "%26" stays inside its value. A name
    // ends at its first "=", so "a=b=c" maps a to "b=c". A bare "?" still yields one item: the
    // empty name with the empty value.
    while (true) {
        const std::size_t amp = text.find('&', from);
        const std::string_view item = text.substr(from, amp == std::string_view::npos ? text.npos : amp - from);
        const std::size_t equals = item.find('=');
        std::string name = percentDecoded(item.substr(0, equals));
        std::string value = equals == std::string_view::npos ? std::string() : percentDecoded(item.substr(equals + 1));
        query.try_emplace(std::move(name), std::move(value)); // the first of repeated names wins
        if (amp == std::string_view::npos)
            break;
        from = amp + 1;
    }
    return query;
}

} // namespace

HeadReader::Status HeadReader::feed(std::string_view bytes)
{
    // Once complete or refused, the reader is frozen: later bytes are ignored, and the view that
    // head() returns stays valid.
    if (status_ != Status::needMore)
        return status_;
    // Only the last three bytes held so far can start a blank line that these bytes finish.
    const std::size_t searchFrom = buffer_.size() >= 3 ? buffer_.size() - 3 : 0;
    buffer_.append(bytes);
    const std::size_t end = buffer_.find(kHeadEnd, searchFrom);
    if (end != std::string::npos) {
        headLength_ = end;
        status_ = Status::complete;
    } else if (buffer_.size() > phone::kLargestHead) {
        status_ = Status::refused;
    }
    return status_;
}

HeadReader::Status HeadReader::peerFinished()
{
    if (status_ == Status::needMore)
        status_ = Status::refused;
    return status_;
}

std::string_view HeadReader::head() const
{
    // The view excludes the blank line and points into buffer_.
    return status_ == Status::complete ? std::string_view(buffer_).substr(0, headLength_) : std::string_view();
}

std::string queryValue(const Query &query, std::string_view name, std::string_view otherwise)
{
    const auto it = query.find(name);
    return it == query.end() ? std::string(otherwise) : it->second;
}

std::optional<std::int64_t> decimalNumber(std::string_view text)
{
    // std::from_chars takes a leading "-" but not "+", so "+" is stripped here. A digit must
    // follow it, or "+-5" would parse as -5. Empty text, overflow and trailing text such as "12a"
    // all give nothing.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9')
            return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<PhoneRequest> parseRequest(std::string_view head)
{
    // "GET /piece?n=3&token=123456 HTTP/1.1" gives path "/piece" with n mapped to "3" and token to
    // "123456"; the method and version words are ignored.
    const std::string text = repairUtf8(head);
    const std::vector<std::string_view> lines = split(text, "\r\n");
    if (lines.empty())
        return std::nullopt;
    const std::vector<std::string_view> words = split(lines.front(), " ");
    if (words.size() < 2)
        return std::nullopt;
    const std::optional<Address> address = splitAddress(words[1]);
    if (!address)
        return std::nullopt;
    PhoneRequest request;
    request.path = percentDecoded(address->path);
    if (address->query)
        request.query = parseQuery(*address->query);
    return request;
}

std::optional<std::string> requestLogLine(const PhoneRequest &request)
{
    // Only name and n are taken from the query, so the token never reaches the log.
    if (request.path == "/state")
        return std::nullopt;
    const std::string name = queryValue(request.query, "name", "?");
    const std::string n = queryValue(request.query, "n");
    return "phone: " + cutForLog(request.path, 100) + " from " + cutForLog(name, 60) + " " + cutForLog(n, 20);
}

} // namespace harkwell
