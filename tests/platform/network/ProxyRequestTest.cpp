/*
 * Tests how a request head meant for a proxy is parsed into a tunnel or a plain request with host,
 * port and path, and the heads built back from it. Parsing lowercases the host, removes IPv6
 * brackets, gives a plain request port 80 and path / by default, and drops a fragment. It refuses
 * heads whose target it cannot judge by host alone. forwardedHead and closingReplyHead rebuild
 * heads without the proxy's own headers and end them with Connection: close, and basicCredentials
 * builds a Basic header value.
 */
#include "platform/network/ProxyRequest.h"

#include <gtest/gtest.h>

namespace harkwell::proxy {
namespace {

// Each case gives the head and the kind, host, port and path expected from it; a tunnel always has
// an empty path.
TEST(ProxyRequest, ReadsTunnelsAndPlainRequestsByTheirParsedHost)
{
    const struct {
        const char *head;
        bool tunnel;
        const char *host;
        std::uint16_t port;
        const char *path;
    } cases[] = {
        {"CONNECT www.etymonline.com:443 HTTP/1.1\r\nHost: www.etymonline.com:443", true, "www.etymonline.com", 443,
         ""},
        {"CONNECT WWW.Example.ORG:8443 HTTP/1.1", true, "www.example.org", 8443, ""},
        {"CONNECT [::1]:443 HTTP/1.1", true, "::1", 443, ""},
        {"GET http://static.etymonline.com/a.png?x=1 HTTP/1.1\r\nHost: static.etymonline.com", false,
         "static.etymonline.com", 80, "/a.png?x=1"},
        {"POST HTTP://Example.org:8080 HTTP/1.1", false, "example.org", 8080, "/"},
        {"GET http://example.org?q HTTP/1.1", false, "example.org", 80, "/?q"},
        {"GET http://example.org/page#part HTTP/1.1", false, "example.org", 80, "/page"},
    };
    // ASSERT inside the loop stops the whole test at the first head that fails to parse, and the
    // head is printed.
    for (const auto &c : cases) {
        const std::optional<ProxyRequest> request = parseProxyRequest(c.head);
        ASSERT_TRUE(request) << c.head;
        EXPECT_EQ(request->tunnel(), c.tunnel) << c.head;
        EXPECT_EQ(request->host, c.host) << c.head;
        EXPECT_EQ(request->port, c.port) << c.head;
        EXPECT_EQ(request->path, c.path) << c.head;
    }
}

TEST(ProxyRequest, RefusesWhatItCannotJudgeByHost)
{
    // Heads with user info are refused because the host could be read from either side of the @.
    // The others refused are ports that are missing, zero, out of range or not numeric, an empty
    // host, a header line without a colon, and a request line that is not three words.
    for (const char *head : {
             "GET /relative HTTP/1.1",                                   // not meant for a proxy
             "GET https://example.org/ HTTP/1.1",                        // https comes as a tunnel
             "GET ftp://example.org/ HTTP/1.1",                          //
             "GET http://etymonline.com:x@images.example.org/ HTTP/1.1", // user info
             "CONNECT etymonline.com@evil.example:443 HTTP/1.1",         //
             "CONNECT example.org HTTP/1.1",                             // no port
             "CONNECT example.org:0 HTTP/1.1",                           //
             "CONNECT example.org:70000 HTTP/1.1",                       //
             "CONNECT example.org:44x HTTP/1.1",                         //
             "CONNECT :443 HTTP/1.1",                                    //
             "GET http://example.org/ HTTP/1.1\r\nno colon here",        //
             "GET http://example.org/",                                  // two words
             "GET http://example.org/ HTTP/1.1 extra",                   //
         })
        EXPECT_FALSE(parseProxyRequest(head)) << head;
}

TEST(ProxyRequest, KeepsTheRequestsHeadersAndSetsTheProxysOwnApart)
{
    // Proxy-Authorization moves to authorization. Proxy-Connection, Connection and Keep-Alive are
    // dropped, which leaves Host and Accept in their order.
    const auto request = parseProxyRequest("GET http://example.org/a HTTP/1.1\r\nHost: example.org\r\n"
                                           "Proxy-Authorization: Basic eDp5\r\nProxy-Connection: keep-alive\r\n"
                                           "Connection: keep-alive\r\nKeep-Alive: 300\r\nAccept: */*");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->authorization, "Basic eDp5");
    EXPECT_EQ(request->headers,
              (std::vector<std::pair<std::string, std::string>>{{"Host", "example.org"}, {"Accept", "*/*"}}));

    // With false, the line takes the path alone for the origin; with true, it keeps the absolute
    // URL for a further proxy. Both end with Connection: close.
    EXPECT_EQ(forwardedHead(*request, false),
              "GET /a HTTP/1.1\r\nHost: example.org\r\nAccept: */*\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(forwardedHead(*request, true),
              "GET http://example.org/a HTTP/1.1\r\nHost: example.org\r\nAccept: */*\r\nConnection: close\r\n\r\n");

    const auto tunnel = parseProxyRequest("CONNECT [::1]:443 HTTP/1.1\r\nProxy-Authorization: Basic eDp5");
    ASSERT_TRUE(tunnel);
    // A forwarded tunnel gains a Host header built from host and port, and the IPv6 address is
    // bracketed again in both places.
    EXPECT_EQ(forwardedHead(*tunnel, true),
              "CONNECT [::1]:443 HTTP/1.1\r\nHost: [::1]:443\r\nConnection: close\r\n\r\n");
}

TEST(ProxyRequest, AReplyHeadSaysTheConnectionCloses)
{
    // Connection, Keep-Alive and Proxy-Connection are removed whatever their case. Connection:
    // close is added, and the head is ended with a blank line.
    EXPECT_EQ(closingReplyHead("HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nKeep-Alive: timeout=5\r\n"
                               "Content-Length: 2\r\nproxy-connection: keep-alive"),
              "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n");
}

TEST(ProxyRequest, BasicCredentials)
{
    // The example of RFC 7617.
    EXPECT_EQ(basicCredentials("Aladdin", "open sesame"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
}

} // namespace
} // namespace harkwell::proxy
