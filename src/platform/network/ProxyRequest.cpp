/*
 * Parses the head a client sends to this proxy and builds the heads the proxy sends on.
 * parseProxyRequest splits the head into CRLF lines and reads the three-word request line.
 * readTarget then chooses, by tunnel(), between a bare authority and an http address, and
 * readAuthority fills host and port. Header lines are sorted next: Proxy-Authorization is held
 * apart, connection headers are dropped, and the rest are kept in order. forwardedHead and
 * closingReplyHead rebuild heads ending with "Connection: close".
 */
#include "platform/network/ProxyRequest.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>

namespace harkwell::proxy {

namespace {

// Each byte goes through unsigned char so bytes above 127 never reach std::tolower as negative
// values.
std::string lowered(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool sameName(std::string_view a, std::string_view b) { return lowered(a) == lowered(b); }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Always returns at least one piece: an empty text gives one empty piece and a trailing separator
// an empty last one, so "A\r\n" splits into "A" and "". Callers rely on front() existing.
std::vector<std::string_view> split(std::string_view text, std::string_view separator)
{
    std::vector<std::string_view> pieces;
    while (true) {
        const std::size_t at = text.find(separator);
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return pieces;
        text.remove_prefix(at + separator.size());
    }
}

// "host:port", or "[v6]:port"; a port of 0 when the authority has none and `defaultPort` is 0.
bool readAuthority(std::string_view authority, std::uint16_t defaultPort, ProxyRequest &request)
{
    if (authority.find('@') != std::string_view::npos)
        return false;
    std::string_view host;
    std::string_view port;
    // Bracketed form: the host is the text between the brackets, and what follows "]" must be
    // empty or start with ':'. So "[::1]:443" gives host "::1" and port 443.
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return false;
        host = authority.substr(1, close - 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':'))
            return false;
        port = rest.empty() ? rest : rest.substr(1);
    } else {
        // Splitting at the last colon leaves a colon in the host of a bare IPv6 address such as
        // "::1:80", which is refused just below.
        const std::size_t colon = authority.rfind(':');
        host = authority.substr(0, colon);
        port = colon == std::string_view::npos ? std::string_view() : authority.substr(colon + 1);
        if (host.find(':') != std::string_view::npos)
            return false;
    }
    if (host.empty())
        return false;
    unsigned value = defaultPort;
    // An empty port, absent or written as "host:", keeps defaultPort. Otherwise from_chars must
    // consume every character, so "80x" and overflowing numbers fail. With defaultPort 0, as for
    // CONNECT, a missing port is refused below.
    if (!port.empty()) {
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (error != std::errc() || end != port.data() + port.size())
            return false;
    }
    if (value == 0 || value > 65'535)
        return false;
    // Host and port are written only after every check passes, so a refused authority leaves the
    // request as it was.
    request.host = lowered(host);
    request.port = static_cast<std::uint16_t>(value);
    return true;
}

bool readTarget(std::string_view target, ProxyRequest &request)
{
    if (request.tunnel())
        return readAuthority(target, 0, request);
    constexpr std::string_view kHttp = "http://";
    if (target.size() < kHttp.size() || !sameName(target.substr(0, kHttp.size()), kHttp))
        return false;
    target.remove_prefix(kHttp.size());
    const std::size_t pathAt = target.find_first_of("/?#");
    if (!readAuthority(target.substr(0, pathAt), 80, request))
        return false;
    std::string_view path = pathAt == std::string_view::npos ? std::string_view() : target.substr(pathAt);
    path = path.substr(0, path.find('#'));
    request.path = path.empty() || path.front() != '/' ? "/" + std::string(path) : std::string(path);
    return true;
}

} // namespace

std::string ProxyRequest::authority() const
{
    // Only an IPv6 host can hold a colon, because readAuthority refuses one in an unbracketed
    // host; "::1" with port 443 gives "[::1]:443".
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ':' + std::to_string(port);
}

std::optional<ProxyRequest> parseProxyRequest(std::string_view head)
{
    const std::vector<std::string_view> lines = split(head, "\r\n");
    const std::vector<std::string_view> words = split(lines.front(), " ");
    if (words.size() != 3 || words[0].empty() || !words[2].starts_with("HTTP/"))
        return std::nullopt;
    ProxyRequest request;
    // The method must be stored before readTarget, which reads it through tunnel().
    request.method = words[0];
    request.target = words[1];
    request.version = words[2];
    if (!readTarget(words[1], request))
        return std::nullopt;
    // Header names are kept as sent; values lose surrounding spaces and tabs.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        const std::size_t colon = lines[i].find(':');
        if (colon == std::string_view::npos || colon == 0)
            return std::nullopt;
        const std::string_view name = lines[i].substr(0, colon);
        const std::string_view value = trimmed(lines[i].substr(colon + 1));
        if (sameName(name, "Proxy-Authorization"))
            request.authorization = value;
        else if (!sameName(name, "Proxy-Connection") && !sameName(name, "Connection") && !sameName(name, "Keep-Alive"))
            request.headers.emplace_back(name, value);
    }
    return request;
}

std::string forwardedHead(const ProxyRequest &request, bool viaProxy)
{
    const std::string &target = viaProxy || request.tunnel() ? request.target : request.path;
    std::string head = request.method + ' ' + target + ' ' + request.version + "\r\n";
    for (const auto &[name, value] : request.headers)
        head += name + ": " + value + "\r\n";
    if (request.tunnel() && std::none_of(request.headers.begin(), request.headers.end(),
                                         [](const auto &header) { return sameName(header.first, "Host"); }))
        head += "Host: " + request.authority() + "\r\n";
    return head + "Connection: close\r\n\r\n";
}

std::string closingReplyHead(std::string_view head)
{
    const std::vector<std::string_view> lines = split(head, "\r\n");
    std::string kept(lines.front());
    kept += "\r\n";
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // A line without a colon counts as all name, so it is kept unless empty.
        const std::string_view name = lines[i].substr(0, lines[i].find(':'));
        if (lines[i].empty() || sameName(name, "Connection") || sameName(name, "Keep-Alive") ||
            sameName(name, "Proxy-Connection"))
            continue;
        kept += std::string(lines[i]) + "\r\n";
    }
    return kept + "Connection: close\r\n\r\n";
}

std::string basicCredentials(const std::string &user, const std::string &password)
{
    return "Basic " + QByteArray::fromStdString(user + ':' + password).toBase64().toStdString();
}

} // namespace harkwell::proxy
