/*
 * Runs the gate as one asio io_context on its own thread: Core owns the listening socket and a map
 * from id to each open GateConnection. A connection reads the engine's request head under
 * headWait, judges it by credentials or openWithoutCredentials, then refuses with a fixed answer
 * or resolves and connects under connectWait, sends the head and any bytes past it on, and relays.
 * Handlers hold the connection through shared_from_this, so close() can drop it from the map
 * mid-handler; closed_ makes later handlers return at once.
 */
#include "platform/network/GateProxy.h"

#include "common/Trace.h"

#include <asio.hpp>

#include <array>
#include <cstdio>
#include <pthread.h>
#include <random>
#include <thread>
#include <unordered_map>

namespace harkwell {

namespace {

// Largest head kept while waiting for its blank line; the check follows each read, so the buffer
// may pass it by under one chunk before the connection closes.
constexpr std::size_t kLargestHead = 65'536;
constexpr std::size_t kChunk = 16'384;
// How long a refused connection is still read from after its answer before the timer closes it.
constexpr std::chrono::milliseconds kDrainWait{1'000};
constexpr std::string_view kEndOfHead = "\r\n\r\n";

// Names Basic so the engine can retry with the gate's credentials; each fixed answer has no body
// and says the connection closes, which it then does.
constexpr std::string_view kMustAuthenticate = "HTTP/1.1 407 Proxy Authentication Required\r\n"
                                               "Proxy-Authenticate: Basic realm=\"Harkwell\"\r\n"
                                               "Content-Length: 0\r\nConnection: close\r\n\r\n";
constexpr std::string_view kBadRequest = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr std::string_view kBadGateway = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
// Sent by the gate only for a tunnel straight to its host; through a further proxy, that proxy's
// answer reaches the engine by the relay.
constexpr std::string_view kTunnelOpen = "HTTP/1.1 200 Connection established\r\n\r\n";

// Eight draws, each written as eight hex digits, give a 64-character password.
std::string randomPassword()
{
    std::random_device device;
    std::string password;
    for (int i = 0; i < 8; ++i) {
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(device()));
        password += hex;
    }
    return password;
}

} // namespace

class GateConnection;

// expected is built from user and password, which are declared before it and so are set first.
struct GateProxy::Core {
    explicit Core(GateProxyOptions options_)
        : options(std::move(options_)), password(randomPassword()), expected(proxy::basicCredentials(user, password))
    {
    }

    void accept();
    // Drops the map's reference only; the connection lives until the last handler holding it
    // returns.
    void forget(std::uint64_t id) { connections.erase(id); }
    void shutDown();

    const GateProxyOptions options;
    const std::string user = "harkwell";
    const std::string password;
    const std::string expected; // the Proxy-Authorization value of the credentials

    asio::io_context io; // first in, last out
    asio::ip::tcp::acceptor acceptor{io};
    // Keeps each open connection alive between its handlers and lets shutDown reach every one.
    std::unordered_map<std::uint64_t, std::shared_ptr<GateConnection>> connections;
    std::uint64_t nextId = 0;
    std::uint16_t port = 0;
    std::thread thread;
};

// One connection of the engine: its request head, then the tunnel or the one request it carries.
class GateConnection : public std::enable_shared_from_this<GateConnection> {
public:
    GateConnection(GateProxy::Core &core, std::uint64_t id, asio::ip::tcp::socket client)
        : core_(core), id_(id), client_(std::move(client)), server_(core.io), resolver_(core.io), deadline_(core.io)
    {
    }

    void start()
    {
        // The whole head must arrive within headWait; the timer is cancelled once it has.
        expireAfter(core_.options.headWait);
        readHead();
    }

    void close()
    {
        // The body runs at most once. Closing the sockets and cancelling the resolver and timer
        // make their pending handlers finish with an error; each checks closed_ first.
        if (closed_)
            return;
        closed_ = true;
        asio::error_code ignored;
        deadline_.cancel();
        resolver_.cancel();
        client_.close(ignored);
        server_.close(ignored);
        core_.forget(id_); // the caller's handler still holds this
    }

private:
    void expireAfter(std::chrono::milliseconds wait)
    {
        // Re-arming cancels a wait still pending, whose handler then gets an error and does
        // nothing; only a timer that runs out closes.
        deadline_.expires_after(wait);
        deadline_.async_wait([self = shared_from_this()](const asio::error_code &error) {
            if (!error)
                self->close();
        });
    }

    // Reads from `from` into `into` until it holds a whole head, then calls `then` with the
    // place where the head ends; closes on an error or a head too long.
    template <class Then>
    void readHeadFrom(asio::ip::tcp::socket &from, std::array<char, kChunk> &chunk, std::string &into, Then then)
    {
        from.async_read_some(asio::buffer(chunk), [self = shared_from_this(), &from, &chunk, &into,
                                                   then](const asio::error_code &error, std::size_t size) {
            if (self->closed_)
                return;
            if (error) {
                self->close();
                return;
            }
            into.append(chunk.data(), size);
            const std::size_t end = into.find(kEndOfHead);
            if (end != std::string::npos)
                then(end);
            else if (into.size() > kLargestHead)
                self->close();
            else
                self->readHeadFrom(from, chunk, into, then);
        });
    }

    void readHead()
    {
        // Bytes past the head stay in received_: "CONNECT h:443 HTTP/1.1\r\n\r\nXY" keeps "XY" to
        // send on once connected.
        readHeadFrom(client_, clientChunk_, received_, [self = shared_from_this()](std::size_t end) {
            self->deadline_.cancel();
            const std::optional<proxy::ProxyRequest> request =
                proxy::parseProxyRequest(std::string_view(self->received_).substr(0, end));
            self->received_.erase(0, end + kEndOfHead.size());
            self->judge(request);
        });
    }

    void judge(const std::optional<proxy::ProxyRequest> &request)
    {
        if (!request) {
            refuse(kBadRequest);
            return;
        }
        // The Proxy-Authorization value must match exactly; without it the options' callback
        // decides, and a request it turns down gets 407.
        const bool credentials = request->authorization == core_.expected;
        if (!credentials && !core_.options.openWithoutCredentials(*request)) {
            refuse(kMustAuthenticate);
            return;
        }
        request_ = *request;
        connect();
    }

    // Answers at the door, then reads and drops what the engine still sends for a moment before
    // closing, so that closing does not reset the connection under the answer.
    void refuse(std::string_view answer)
    {
        // Re-arms the timer, so a refusal ends at most kDrainWait after it starts even if the
        // engine keeps sending.
        expireAfter(kDrainWait);
        writeThen(client_, asio::buffer(answer), [self = shared_from_this()] {
            asio::error_code ignored;
            self->client_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
            self->drain();
        });
    }

    // Reads into clientChunk_ and throws the bytes away; the engine ending its side ends this with
    // an error, which closes.
    void drain()
    {
        client_.async_read_some(asio::buffer(clientChunk_),
                                [self = shared_from_this()](const asio::error_code &error, std::size_t) {
                                    if (self->closed_)
                                        return;
                                    if (error)
                                        self->close();
                                    else
                                        self->drain();
                                });
    }

    bool viaProxy() const { return core_.options.throughLoopbackProxy.has_value(); }

    // One connectWait covers resolving and connecting; a failure of either answers 502, while
    // running out of time closes without an answer.
    void connect()
    {
        expireAfter(core_.options.connectWait);
        const std::string host = viaProxy() ? "127.0.0.1" : request_.host;
        const std::uint16_t port = viaProxy() ? *core_.options.throughLoopbackProxy : request_.port;
        resolver_.async_resolve(host, std::to_string(port),
                                [self = shared_from_this()](const asio::error_code &error,
                                                            const asio::ip::tcp::resolver::results_type &results) {
                                    if (self->closed_)
                                        return;
                                    if (error) {
                                        self->refuse(kBadGateway);
                                        return;
                                    }
                                    asio::async_connect(self->server_, results,
                                                        [self](const asio::error_code &connected, const auto &) {
                                                            if (self->closed_)
                                                                return;
                                                            if (connected)
                                                                self->refuse(kBadGateway);
                                                            else
                                                                self->connected();
                                                        });
                                });
    }

    void connected()
    {
        // No timer runs once connected: a tunnel or reply stays open as long as both ends keep it.
        deadline_.cancel();
        // A direct tunnel first tells the engine it is open, then sends the bytes that followed
        // the CONNECT head; otherwise forwardedHead's head goes first, followed by those bytes.
        if (request_.tunnel() && !viaProxy())
            writeThen(client_, asio::buffer(kTunnelOpen),
                      [self = shared_from_this()] { self->sendOn(std::move(self->received_)); });
        else
            sendOn(proxy::forwardedHead(request_, viaProxy()) + received_);
    }

    // Sends the first bytes to the server, then relays both ways; the server's reply head to a
    // plain request is rewritten first.
    void sendOn(std::string first)
    {
        outgoing_ = std::move(first);
        writeThen(server_, asio::buffer(outgoing_), [self = shared_from_this()] {
            self->outgoing_.clear();
            // The engine's side is relayed at once; for a plain request the server's side waits
            // until its reply head has been rewritten and sent.
            self->relay(self->client_, self->server_, self->clientChunk_, self->clientDone_);
            if (self->request_.tunnel())
                self->relay(self->server_, self->client_, self->serverChunk_, self->serverDone_);
            else
                self->readReplyHead();
        });
    }

    void readReplyHead()
    {
        readHeadFrom(server_, serverChunk_, replyHead_, [self = shared_from_this()](std::size_t end) {
            // The rewritten head is followed by any reply bytes read past it, all sent before the
            // relay takes over that side.
            self->incoming_ = proxy::closingReplyHead(std::string_view(self->replyHead_).substr(0, end)) +
                              self->replyHead_.substr(end + kEndOfHead.size());
            self->replyHead_.clear();
            self->writeThen(self->client_, asio::buffer(self->incoming_), [self] {
                self->incoming_.clear();
                self->relay(self->server_, self->client_, self->serverChunk_, self->serverDone_);
            });
        });
    }

    // Copies what `from` sends to `to` until it ends its side, then ends that side of `to`; the
    // connection closes once both sides have ended, or on any error.
    void relay(asio::ip::tcp::socket &from, asio::ip::tcp::socket &to, std::array<char, kChunk> &chunk, bool &done)
    {
        from.async_read_some(asio::buffer(chunk), [self = shared_from_this(), &from, &to, &chunk,
                                                   &done](const asio::error_code &error, std::size_t size) {
            if (self->closed_)
                return;
            // End of stream from one side becomes a half close of the other; only when both flags
            // are set does the connection close, so the server may keep sending after the engine
            // stopped.
            if (error == asio::error::eof) {
                asio::error_code ignored;
                to.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
                done = true;
                if (self->clientDone_ && self->serverDone_)
                    self->close();
                return;
            }
            if (error) {
                self->close();
                return;
            }
            self->writeThen(to, asio::buffer(chunk.data(), size),
                            [self, &from, &to, &chunk, &done] { self->relay(from, to, chunk, done); });
        });
    }

    // Writes `bytes`, which live until then, to `to`, then calls `then`; closes on an error.
    template <class Then> void writeThen(asio::ip::tcp::socket &to, asio::const_buffer bytes, Then then)
    {
        // async_write sends all the bytes or fails; the buffer is not copied, so its owner must
        // outlive the write.
        asio::async_write(to, bytes, [self = shared_from_this(), then](const asio::error_code &error, std::size_t) {
            if (self->closed_)
                return;
            if (error)
                self->close();
            else
                then();
        });
    }

    GateProxy::Core &core_;
    std::uint64_t id_;
    asio::ip::tcp::socket client_;
    asio::ip::tcp::socket server_;
    asio::ip::tcp::resolver resolver_;
    asio::steady_timer deadline_;
    proxy::ProxyRequest request_;
    std::string received_;  // the engine's bytes not yet sent on
    std::string replyHead_; // the server's reply head as it arrives
    std::string outgoing_;
    std::string incoming_;
    std::array<char, kChunk> clientChunk_{};
    std::array<char, kChunk> serverChunk_{};
    bool clientDone_ = false;
    bool serverDone_ = false;
    bool closed_ = false;
};

void GateProxy::Core::accept()
{
    // A failed accept does not stop the loop; only operation_aborted, from the acceptor's close in
    // shutDown, ends it.
    acceptor.async_accept([this](const asio::error_code &error, asio::ip::tcp::socket socket) {
        if (error == asio::error::operation_aborted)
            return;
        if (!error) {
            const std::uint64_t id = nextId++;
            auto connection = std::make_shared<GateConnection>(*this, id, std::move(socket));
            connections.emplace(id, connection);
            connection->start();
        }
        accept();
    });
}

void GateProxy::Core::shutDown()
{
    asio::error_code ignored;
    acceptor.close(ignored);
    // Closing erases from the map: close a copy.
    std::vector<std::shared_ptr<GateConnection>> open;
    for (const auto &[id, connection] : connections)
        open.push_back(connection);
    for (const auto &connection : open)
        connection->close();
    // Stopping the context makes run() return on the gate thread, so the destructor's join can
    // finish.
    io.stop();
}

GateProxy::GateProxy(GateProxyOptions options) : core_(std::make_shared<Core>(std::move(options)))
{
    Core &core = *core_;
    asio::error_code error;
    const asio::ip::tcp::endpoint loopback(asio::ip::address_v4::loopback(), 0);
    core.acceptor.open(loopback.protocol(), error);
    if (!error)
        core.acceptor.bind(loopback, error);
    if (!error)
        core.acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (!error)
        core.port = core.acceptor.local_endpoint(error).port();
    // Any failed step leaves port 0 and starts no thread, so the destructor has nothing to stop.
    if (error) {
        trace("web gate: cannot listen: " + error.message());
        core.port = 0;
        return;
    }
    core.accept();
    core.thread = std::thread([&core] {
        pthread_setname_np(pthread_self(), "web-gate");
        core.io.run();
    });
}

GateProxy::~GateProxy()
{
    Core &core = *core_;
    if (core.thread.joinable()) {
        // shutDown is posted so it runs on the gate thread, the only one that touches the
        // connections.
        asio::post(core.io, [&core] { core.shutDown(); });
        core.thread.join();
    }
}

std::uint16_t GateProxy::port() const { return core_->port; }
const std::string &GateProxy::user() const { return core_->user; }
const std::string &GateProxy::password() const { return core_->password; }

} // namespace harkwell
