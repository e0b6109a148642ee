/*
 * Runs the phone link. PhoneServer owns a shared Core whose io context, acceptor and connection
 * map are worked by one I/O thread. start() listens, records the pair code and the model, arms the
 * accept loop and runs io on that thread. route() checks each head and hops through toMain to the
 * main thread, where the model answers or a piece goes to the encoder pool. post() brings each
 * reply back by id. stop() cuts off the model, stops the pool, then shuts the I/O side down and
 * joins it.
 */
#include "phone/Server.h"

#include "common/Trace.h"
#include "phone/Lossless.h"
#include "phone/Places.h"
#include "phone/ServerCore.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <fcntl.h>
#include <pthread.h>

namespace harkwell {

namespace {

constexpr std::string_view kFailurePrefix = "The iPhone link could not start: ";
constexpr std::chrono::milliseconds kAcceptPause{100};

// A queued call on the application object, which lives on the main thread.
void queuedOnApplication(std::function<void()> call)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

// Children the program starts must not inherit the link's sockets.
void closeOnExec(int fd) { ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC); }

} // namespace

PhoneServer::Core::Core(PhoneServerOptions options_)
    : options(std::move(options_)), pieces(options.encoders, options.queuedPieces, "phone-pieces")
{
}

std::optional<std::string> PhoneServer::Core::listen()
{
    using asio::ip::tcp;
    asio::error_code error;
    // Both address families where the system has IPv6; IPv4 alone where it has not.
    tcp::endpoint endpoint(asio::ip::address_v6::any(), options.port);
    acceptor.open(endpoint.protocol(), error);
    if (!error)
        acceptor.set_option(asio::ip::v6_only(false), error);
    if (error) {
        acceptor.close(error);
        endpoint = tcp::endpoint(asio::ip::address_v4::any(), options.port);
        acceptor.open(endpoint.protocol(), error);
    }
    if (!error)
        acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error)
        acceptor.bind(endpoint, error);
    if (!error)
        acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        asio::error_code ignored;
        acceptor.close(ignored);
        return error.message();
    }
    closeOnExec(acceptor.native_handle());
    port = acceptor.local_endpoint(error).port();
    return std::nullopt;
}

void PhoneServer::Core::accept()
{
    // Each handler re-arms accept() at its end, with two exceptions. One is operation_aborted,
    // which closing the acceptor in shutDown() produces. The other is the set of errors that
    // acceptFailed() handles.
    acceptor.async_accept([this](const asio::error_code &error, asio::ip::tcp::socket socket) {
        if (error == asio::error::operation_aborted)
            return;
        if (error) {
            acceptFailed(error);
            return;
        }
        closeOnExec(socket.native_handle());
        // Ids are taken even by connections that are closed at once, so they rise in accept order,
        // which placeToFree reads as age.
        const std::uint64_t id = nextId++;
        auto connection = std::make_shared<PhoneConnection>(*this, id, std::move(socket));
        // The per-address share is checked first. With the default limit of 8, a ninth connection
        // from one address is closed even when places are free, and it never costs another
        // connection its place.
        if (openFrom(connection->peer()) >= options.maxConnectionsPerPeer ||
            (connections.size() >= options.maxConnections && !makeRoom())) {
            // Its address holds its share already, or every place answers a paired phone: this
            // peer sees its connection closed.
            connection->close();
        } else {
            connections.emplace(id, connection);
            connection->start();
        }
        accept();
    });
}

std::size_t PhoneServer::Core::openFrom(const std::string &peer) const
{
    return static_cast<std::size_t>(std::count_if(connections.begin(), connections.end(),
                                                  [&](const auto &open) { return open.second->peer() == peer; }));
}

bool PhoneServer::Core::makeRoom()
{
    std::vector<OpenPlace> open;
    open.reserve(connections.size());
    for (const auto &[id, connection] : connections)
        open.push_back(OpenPlace{id, connection->peer(), connection->paired()});
    const std::optional<std::uint64_t> leaving = placeToFree(open);
    if (!leaving)
        return false;
    // Closing erases it from the map, which may hold its last owner.
    const std::shared_ptr<PhoneConnection> connection = connections.at(*leaving);
    connection->close();
    return true;
}

void PhoneServer::Core::acceptFailed(const asio::error_code &error)
{
    // A listener that is itself broken cannot recover.
    if (error == asio::error::bad_descriptor || error == asio::error::invalid_argument ||
        error == asio::error::not_socket || error == asio::error::operation_not_supported) {
        const std::string text = std::string(kFailurePrefix) + error.message();
        trace("phone: the listener failed: " + error.message());
        options.toMain([weak = self, text] {
            if (const auto core = weak.lock())
                core->failure = text;
        });
        return;
    }
    // A peer that hung up before it was taken goes on at once; a shortage of descriptors or
    // memory goes on after a pause, so the loop does not spin while the shortage lasts.
    if (error == asio::error::connection_aborted) {
        accept();
        return;
    }
    acceptPause.expires_after(kAcceptPause);
    // The wait ends with operation_aborted when shutDown() cancels the timer, and then accepting
    // is not resumed.
    acceptPause.async_wait([this](const asio::error_code &paused) {
        if (!paused)
            accept();
    });
}

void PhoneServer::Core::route(const std::shared_ptr<PhoneConnection> &connection, std::string_view head)
{
    std::optional<PhoneRequest> request = parseRequest(head);
    if (!request) {
        connection->close();
        return;
    }
    const bool piece = request->path == "/piece";
    const Reply refusal = jsonReply(403, std::string(piece ? phone::kNoData : phone::kWrongCode));
    const auto now = WrongCodes::Clock::now();
    // A refused address is answered before logging and before its code is checked. Its requests
    // therefore neither fill the log nor count as further wrong codes.
    if (wrongCodes.refused(connection->peer(), now)) {
        connection->send(refusal);
        return;
    }
    if (const std::optional<std::string> line = requestLogLine(*request))
        trace(*line);
    if (!codeMatches(queryValue(request->query, "token"), pairCode)) {
        // wrong() is true only on the wrong code that starts a refusal, so each refusal is logged
        // once.
        if (wrongCodes.wrong(connection->peer(), now)) {
            trace("phone: " + std::to_string(WrongCodes::kLimit) + " wrong codes in a row from " + connection->peer() +
                  ", refused for " + std::to_string(WrongCodes::kRefusal.count()) + " s");
        }
        connection->send(refusal);
        return;
    }
    // The address's run of wrong codes is cleared. pair() marks the connection before the hop, so
    // from then on makeRoom() never picks it.
    wrongCodes.right(connection->peer());
    connection->pair();
    if (piece)
        askForPiece(connection->id(), std::move(request->query));
    else
        askForAnswer(connection->id(), std::move(*request));
}

void PhoneServer::Core::askForAnswer(std::uint64_t id, PhoneRequest request)
{
    // This runs on the main thread. The weak pointer makes the hop do nothing once the core is
    // gone, and the null check under requestsMutex keeps a stopped server from calling the model.
    options.toMain([weak = self, id, request = std::move(request)] {
        const auto core = weak.lock();
        if (!core)
            return;
        const std::lock_guard lock(core->requestsMutex);
        if (!core->requests)
            return; // stopped: the connection is closed with the rest
        core->post(id, core->requests->answer(request.path, request.query));
    });
}

void PhoneServer::Core::askForPiece(std::uint64_t id, Query query)
{
    options.toMain([weak = self, id, query = std::move(query)] {
        const auto core = weak.lock();
        if (!core)
            return;
        const std::lock_guard lock(core->requestsMutex);
        if (!core->requests)
            return;
        std::optional<PieceSource> source = core->requests->pieceSource(query);
        // A request the model will not serve gets 403. A pool that refuses the job, or an encoder
        // that fails, gives 503.
        if (!source) {
            core->post(id, jsonReply(403, std::string(phone::kNoData)));
            return;
        }
        // The pool is joined before the core goes, so the job may hold it plainly.
        const bool queued = core->pieces.submit([core = core.get(), id, source = std::move(*source)] {
            std::optional<std::string> bytes = core->encodedPiece(source);
            core->post(id, bytes ? Reply{200, std::move(*bytes), std::string(phone::kAudio)}
                                 : jsonReply(503, std::string(phone::kNoData)));
        });
        if (!queued)
            core->post(id, jsonReply(503, std::string(phone::kNoData)));
    });
}

std::optional<std::string> PhoneServer::Core::encodedPiece(const PieceSource &source) const
{
    // A pool thread has no one above it to catch what the encoder throws (memory running out,
    // say): the piece fails like any other, and the phone asks again later.
    try {
        return options.encodePiece(source.n, *source.audio);
    } catch (const std::exception &e) {
        trace("lossless: piece " + std::to_string(source.n) + " failed: " + e.what());
    } catch (...) {
        trace("lossless: piece " + std::to_string(source.n) + " failed: unknown exception");
    }
    return std::nullopt;
}

void PhoneServer::Core::post(std::uint64_t id, Reply reply)
{
    // The lookup runs on the I/O thread, like the accept loop that fills the map. A reply for a
    // connection that has closed meanwhile is dropped.
    asio::post(io, [this, id, reply = std::move(reply)]() mutable {
        const auto it = connections.find(id);
        if (it != connections.end())
            it->second->send(std::move(reply));
    });
}

void PhoneServer::Core::forget(std::uint64_t id) { connections.erase(id); }

void PhoneServer::Core::shutDown()
{
    asio::error_code ignored;
    // Closing the acceptor ends the accept loop through operation_aborted, and cancelling the
    // pause keeps the timer from re-arming it. io.stop() then makes run() return.
    acceptor.close(ignored);
    acceptPause.cancel();
    // Closing erases from the map: close a copy.
    std::vector<std::shared_ptr<PhoneConnection>> open;
    for (const auto &[id, connection] : connections)
        open.push_back(connection);
    for (const auto &connection : open)
        connection->close();
    io.stop();
}

PhoneServer::PhoneServer(PhoneServerOptions options)
{
    if (!options.toMain)
        options.toMain = &queuedOnApplication;
    if (!options.encodePiece)
        options.encodePiece = &Lossless::piece;
    core_ = std::make_shared<Core>(std::move(options));
    core_->self = core_;
}

PhoneServer::~PhoneServer() { stop(); }

void PhoneServer::start(PhoneRequests &requests, std::string pairCode)
{
    Core &core = *core_;
    // A second start, a start after stop(), or one after a failure does nothing.
    if (core.stopped || core.thread.joinable() || core.failure)
        return;
    if (const std::optional<std::string> error = core.listen()) {
        core.failure = std::string(kFailurePrefix) + *error;
        trace("phone: " + *core.failure);
        return;
    }
    // The pair code and the model are set before accept() is armed and before the thread runs, so
    // no connection is routed without them.
    core.pairCode = std::move(pairCode);
    {
        const std::lock_guard lock(core.requestsMutex);
        core.requests = &requests;
    }
    core.accept();
    core.thread = std::thread([&core] {
        pthread_setname_np(pthread_self(), "phone-server");
        // A handler that throws makes run() exit; the exception is traced and run() entered again.
        // It returns for good once io is stopped or runs out of work.
        while (true) {
            try {
                core.io.run();
                return;
            } catch (const std::exception &e) {
                trace(std::string("phone: ") + e.what());
            }
        }
    });
}

void PhoneServer::stop()
{
    Core &core = *core_;
    if (core.stopped)
        return;
    // Hops still queued on the main thread find no model once it is cleared here. The pool is
    // stopped next, before the I/O thread goes, and only then is shutDown() posted and the thread
    // joined.
    core.stopped = true;
    {
        const std::lock_guard lock(core.requestsMutex);
        core.requests = nullptr;
    }
    core.pieces.stop();
    if (core.thread.joinable()) {
        asio::post(core.io, [&core] { core.shutDown(); });
        core.thread.join();
    }
}

std::optional<std::string> PhoneServer::failure() const { return core_->failure; }

std::uint16_t PhoneServer::port() const { return core_->thread.joinable() && !core_->stopped ? core_->port : 0; }

} // namespace harkwell
