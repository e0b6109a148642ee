#pragma once

// What a web engine asks of its HTTP proxy, read from the request head, and the heads the proxy
// sends on: a tunnel ("CONNECT host:port", for https and sockets) or a plain http request in
// absolute form ("GET http://host:port/path HTTP/1.1"). Plain text work, no sockets.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harkwell::proxy {

struct ProxyRequest {
    std::string method; // as sent: "CONNECT", "GET", "POST"...
    std::string target; // as sent: "host:port" or "http://host/path"
    std::string host;   // lower case; an IPv6 address without its brackets
    std::uint16_t port = 0;
    std::string path;    // path and query of a plain request ("/" when it has none); empty for a tunnel
    std::string version; // "HTTP/1.1"
    // The header lines as sent, in order, without the proxy's own (Proxy-Authorization,
    // Proxy-Connection) and without those that end with the hop (Connection, Keep-Alive).
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> authorization; // the Proxy-Authorization value

    bool tunnel() const { return method == "CONNECT"; }
    // "host:port", with brackets around an IPv6 address.
    std::string authority() const;
};

// The request in `head` (the bytes before the blank line); nothing when it is not one this proxy
// serves: a request line that is not three words, a target that is neither "host:port" for
// CONNECT nor an "http://" address for the other methods, an address with user info, a port
// outside 1 to 65535, or a header line without a colon.
std::optional<ProxyRequest> parseProxyRequest(std::string_view head);

// The head to send on, ending with the blank line. To the origin server: the request line with
// the path alone. To a further proxy (`viaProxy`): the request line as it came, a tunnel's
// included. Both keep the request's headers and add "Connection: close", so that the server ends
// the connection after its reply and no second request can follow on it.
std::string forwardedHead(const ProxyRequest &request, bool viaProxy);

// A server's reply head (the bytes before the blank line) with its connection headers replaced
// by "Connection: close", ending with the blank line: the engine must not send a further request
// on a connection that was opened for another host.
std::string closingReplyHead(std::string_view head);

// The Proxy-Authorization value of Basic credentials.
std::string basicCredentials(const std::string &user, const std::string &password);

} // namespace harkwell::proxy
