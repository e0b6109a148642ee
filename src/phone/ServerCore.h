#pragma once

// The inside of the phone server, shared by its files: the listener, the connections and the
// hops between the threads. Everything here runs on the I/O thread unless marked otherwise.

#include "phone/Pairing.h"
#include "phone/Request.h"
#include "phone/Server.h"
#include "phone/WorkPool.h"

#include <asio.hpp>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace harkwell {

class PhoneConnection;

struct PhoneServer::Core {
    explicit Core(PhoneServerOptions options);

    // Opens the listener; the reason when that fails. On the main thread, before the I/O thread.
    std::optional<std::string> listen();
    void accept();
    void acceptFailed(const asio::error_code &error);
    // A connection's complete head: refused, answered at the door, or handed on.
    void route(const std::shared_ptr<PhoneConnection> &connection, std::string_view head);
    void askForAnswer(std::uint64_t id, PhoneRequest request);
    void askForPiece(std::uint64_t id, Query query);
    // The piece's file, or nothing when it cannot be made, whatever the encoder throws. On a
    // pool thread.
    std::optional<std::string> encodedPiece(const PieceSource &source) const;
    // Sends a reply on the connection, if it is still open; from any thread.
    void post(std::uint64_t id, Reply reply);
    void forget(std::uint64_t id);
    // How many connections from this address are open.
    std::size_t openFrom(const std::string &peer) const;
    // Closes the connection that gives up its place to a newcomer (see Places.h); false when
    // none may.
    bool makeRoom();
    // Closes the listener and every connection and ends the I/O thread's loop.
    void shutDown();

    // Immutable once the I/O thread runs.
    const PhoneServerOptions options;
    std::string pairCode;
    std::weak_ptr<Core> self;

    asio::io_context io; // first in, last out: every other member's I/O objects use it
    asio::ip::tcp::acceptor acceptor{io};
    asio::steady_timer acceptPause{io};
    std::unordered_map<std::uint64_t, std::shared_ptr<PhoneConnection>> connections;
    std::uint64_t nextId = 0;
    WrongCodes wrongCodes;
    std::uint16_t port = 0; // written before the I/O thread starts

    // Cleared by stop(), so that no call reaches the model after it. Taken on the main thread.
    std::mutex requestsMutex;
    PhoneRequests *requests = nullptr;

    std::optional<std::string> failure; // main thread
    WorkPool pieces;
    std::thread thread;
    bool stopped = false; // main thread
};

// One accepted connection: its head, its one reply, the drain after it.
class PhoneConnection : public std::enable_shared_from_this<PhoneConnection> {
public:
    PhoneConnection(PhoneServer::Core &core, std::uint64_t id, asio::ip::tcp::socket socket);

    // Starts reading the head, with its deadline.
    void start();
    // Writes the reply, shuts down the sending side, drains for a moment and closes.
    void send(Reply reply);
    // Closes at once, without a reply (or after one); the server forgets the connection.
    void close();
    // Its head carried the right code: from now on it answers a paired phone.
    void pair() { paired_ = true; }

    std::uint64_t id() const { return id_; }
    bool paired() const { return paired_; }
    // The peer's address as text; empty when it had gone before it was asked.
    const std::string &peer() const { return peer_; }

private:
    void read();
    void drain();
    void expireAfter(std::chrono::milliseconds wait);

    PhoneServer::Core &core_;
    std::uint64_t id_;
    asio::ip::tcp::socket socket_;
    asio::steady_timer deadline_;
    std::string peer_;
    HeadReader head_;
    std::vector<char> chunk_;
    Reply reply_;
    std::string replyHead_;
    std::size_t drained_ = 0;
    bool paired_ = false;
    bool closed_ = false;
};

} // namespace harkwell
