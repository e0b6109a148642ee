// The gate proxy over loopback: an engine's requests judged by their host and the gate's
// credentials, and what the origin server (or a further proxy) sees of the ones let through.

#include "platform/network/GateProxy.h"

#include "phone/Peers.h"
#include "support/LoopbackListener.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace harkwell {
namespace {

using namespace std::chrono_literals;

// An HTTP server on loopback that records the head of every request and answers each with "ok"
// on a connection it offers to keep alive, then closes.
class Origin {
public:
    // Listens on a loopback port and serves connections one at a time on its own thread, until the
    // destructor shuts the listener down.
    Origin()
    {
        const test::LoopbackListener listener = test::listenOnLoopback();
        listener_ = listener.fd;
        port_ = listener.port;
        thread_ = std::thread([this] {
            while (true) {
                // accept4 fails once the listener is shut down, and that ends the thread.
                const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0)
                    return;
                std::string head;
                char buffer[4'096];
                // Reads until the blank line that ends the head; a closed or failed connection
                // stops the loop early, and what arrived so far is still recorded. Body bytes that
                // come in the same reads land in head too, which is why the POST test expects a=b
                // in it.
                while (head.find("\r\n\r\n") == std::string::npos) {
                    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                    if (n <= 0)
                        break;
                    head.append(buffer, static_cast<std::size_t>(n));
                }
                {
                    const std::lock_guard lock(mutex_);
                    heads_.push_back(head);
                }
                // The reply offers keep-alive, so the tests can see that the gate rewrites it to
                // Connection: close.
                const std::string reply = "HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nContent-Length: 2\r\n\r\nok";
                ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
                ::shutdown(fd, SHUT_WR);
                // After shutting its sending side, the server drains the connection until the peer
                // closes. That way the close never happens with unread bytes pending, which could
                // reset the connection and cut off the reply.
                while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
                }
                ::close(fd);
            }
        });
    }
    // Shutting down the listener wakes the blocked accept4, so the thread can be joined before the
    // descriptor is closed.
    ~Origin()
    {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }

    std::uint16_t port() const { return port_; }
    // Returns a copy taken under the lock, because the server thread appends to the list
    // concurrently.
    std::vector<std::string> heads() const
    {
        const std::lock_guard lock(mutex_);
        return heads_;
    }

private:
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> heads_;
};

// Bytes from the peer until `marker` has come, the connection closed or `wait` passed.
std::string receiveUntil(test::Peer &peer, std::string_view marker, std::chrono::milliseconds wait = 10s)
{
    std::string bytes;
    const auto until = std::chrono::steady_clock::now() + wait;
    char buffer[4'096];
    while (bytes.find(marker) == std::string::npos && std::chrono::steady_clock::now() < until) {
        if (!peer.hears(10ms))
            continue;
        const ssize_t n = ::recv(peer.fd(), buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

// Each test gets a fresh origin and opens the gate itself, optionally sending everything through a
// further proxy on a loopback port.
class Gate : public ::testing::Test {
protected:
    // Lets hosts named "localhost" through without credentials, and no other.
    void open(std::optional<std::uint16_t> throughLoopbackProxy = std::nullopt)
    {
        gate = std::make_unique<GateProxy>(GateProxyOptions{
            [](const proxy::ProxyRequest &request) { return request.host == "localhost"; }, throughLoopbackProxy});
        ASSERT_NE(gate->port(), 0);
    }
    std::string credentials() const
    {
        // Builds the header line from the gate's own user and password, ending in CR LF so it can
        // sit among other headers.
        return "Proxy-Authorization: " + proxy::basicCredentials(gate->user(), gate->password()) + "\r\n";
    }

    Origin origin;
    std::unique_ptr<GateProxy> gate;
};

TEST_F(Gate, LetsARequestWithoutItsCredentialsGoOnlyWhereTheRuleSays)
{
    open();
    const std::string port = std::to_string(origin.port());
    const struct {
        const char *name;
        std::string request;
        bool through;
    } cases[] = {
        {"tunnel to an open host", "CONNECT localhost:" + port + " HTTP/1.1\r\n\r\n", true},
        {"tunnel elsewhere", "CONNECT 127.0.0.1:" + port + " HTTP/1.1\r\n\r\n", false},
        {"tunnel elsewhere, with the credentials",
         "CONNECT 127.0.0.1:" + port + " HTTP/1.1\r\n" + credentials() + "\r\n", true},
        {"tunnel elsewhere, with wrong ones",
         "CONNECT 127.0.0.1:" + port +
             " HTTP/1.1\r\nProxy-Authorization: " + proxy::basicCredentials(gate->user(), "guess") + "\r\n\r\n",
         false},
        {"request to an open host", "GET http://localhost:" + port + "/a HTTP/1.1\r\n\r\n", true},
        {"request elsewhere", "GET http://127.0.0.1:" + port + "/a HTTP/1.1\r\n\r\n", false},
        {"request elsewhere, with the credentials",
         "GET http://127.0.0.1:" + port + "/a HTTP/1.1\r\n" + credentials() + "\r\n", true},
    };
    for (const auto &c : cases) {
        // Counts the recorded heads first, so each case can check for exactly one more head or
        // none.
        const std::size_t before = origin.heads().size();
        // Each case uses its own connection, because a refused one is closed by the gate.
        test::Peer engine(gate->port());
        engine.send(c.request);
        std::string reply = receiveUntil(engine, "\r\n\r\n");
        // A tunnel first answers 200 Connection established. A request sent inside the tunnel must
        // then reach the origin, whose "ok" proves that bytes pass through.
        if (c.through && reply.starts_with("HTTP/1.1 200 Connection established")) {
            engine.send("GET /inside HTTP/1.1\r\n\r\n");
            reply = receiveUntil(engine, "ok");
        }
        if (c.through) {
            EXPECT_NE(reply.find("HTTP/1.1 200 OK"), std::string::npos) << c.name << ": " << reply;
            EXPECT_EQ(origin.heads().size(), before + 1) << c.name;
        } else {
            // A refusal is a 407 with a Basic challenge, followed by the connection closing, and
            // the origin never sees the request.
            EXPECT_TRUE(reply.starts_with("HTTP/1.1 407 ")) << c.name << ": " << reply;
            EXPECT_NE(reply.find("Proxy-Authenticate: Basic"), std::string::npos) << c.name;
            EXPECT_TRUE(engine.receive(2s).closed) << c.name;
            EXPECT_EQ(origin.heads().size(), before) << c.name << ": the origin heard of it";
        }
    }
}

TEST_F(Gate, SendsAPlainRequestOnWithItsPathAloneAndEndsTheConnectionAfterTheReply)
{
    open();
    test::Peer engine(gate->port());
    // Proxy-Connection keep-alive is sent to show that the gate still closes the connection after
    // the reply.
    engine.send("POST http://localhost:" + std::to_string(origin.port()) + "/form?x=1 HTTP/1.1\r\nHost: localhost\r\n" +
                credentials() + "Proxy-Connection: keep-alive\r\nContent-Length: 3\r\n\r\na=b");
    const test::Peer::Received reply = engine.receive();
    EXPECT_TRUE(reply.closed);
    // The origin's keep-alive becomes Connection: close after the other headers, and the gate
    // closes the engine's connection after the two-byte body.
    EXPECT_EQ(reply.bytes, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    ASSERT_EQ(origin.heads().size(), 1u);
    // The origin gets the path alone and keeps Host and Content-Length. The credentials and
    // Proxy-Connection are dropped, Connection: close is added, and the three body bytes follow
    // the head.
    EXPECT_EQ(origin.heads()[0],
              "POST /form?x=1 HTTP/1.1\r\nHost: localhost\r\nContent-Length: 3\r\nConnection: close\r\n\r\na=b");
}

TEST_F(Gate, RefusesWhatIsNoProxyRequestAndAnswersAHostThatCannotBeReached)
{
    open();
    test::Peer relative(gate->port());
    relative.send("GET /a HTTP/1.1\r\n\r\n");
    // A path with no scheme or host is no proxy request, so the gate answers 400.
    EXPECT_TRUE(receiveUntil(relative, "\r\n\r\n").starts_with("HTTP/1.1 400 "));

    test::Peer unreachable(gate->port());
    // Port 1 on localhost passes the rule, but nothing is expected to listen there, so the gate
    // answers 502 and the origin hears nothing.
    unreachable.send("CONNECT localhost:1 HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(receiveUntil(unreachable, "\r\n\r\n").starts_with("HTTP/1.1 502 "));
    EXPECT_TRUE(origin.heads().empty());
}

TEST_F(Gate, SendsEverythingOnThroughAFurtherProxyAsTheEngineAskedForItWithoutTheCredentials)
{
    // The origin's port is given as the further proxy, so the origin records each request exactly
    // as the gate passes it on.
    open(origin.port());
    for (const std::string &request :
         {"CONNECT www.example.org:443 HTTP/1.1\r\nHost: www.example.org:443\r\n" + credentials() + "\r\n",
          std::string("GET http://localhost/a HTTP/1.1\r\nHost: localhost\r\n\r\n")}) {
        test::Peer engine(gate->port());
        engine.send(request);
        EXPECT_NE(engine.receive().bytes.find("ok"), std::string::npos) << request;
    }
    // The request lines reach the further proxy unchanged, with the absolute URL and the CONNECT
    // target kept. The credentials are removed in both cases and Connection: close is added.
    EXPECT_EQ(origin.heads(), (std::vector<std::string>{
                                  "CONNECT www.example.org:443 HTTP/1.1\r\nHost: www.example.org:443\r\n"
                                  "Connection: close\r\n\r\n",
                                  "GET http://localhost/a HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n"}));
}

} // namespace
} // namespace harkwell
