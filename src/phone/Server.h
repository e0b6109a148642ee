#pragma once

// The phone link's HTTP/1.1 server: it listens on every interface (TCP port 47800 unless told
// otherwise), reads one request head per connection, writes one reply and closes. Reading,
// parsing and writing run on one I/O thread ("phone-server"); each request hops to the main
// thread for the model's answer and back, and audio pieces are encoded on a small pool
// ("phone-pieces"), so neither the main thread nor the I/O thread ever waits on the other's
// work.
//
// Limits: at most 64 connections at once, so that a crowd cannot use up the descriptors, and
// at most 8 of them from one address (a ninth is closed at once). When all 64 are open, a new
// connection takes the place of one that has not shown the pairing code: the oldest of the
// address holding the most of those (Places.h says why). Counting addresses alone cannot keep
// idle or slow connections from shutting a paired phone out, since a peer on the local network
// can take several. Connections answering a paired phone never give way; when every place
// does, the new connection is closed. A head must arrive within a few seconds, a reply is sent
// within two minutes, and after the reply the sending side is shut down and what the peer
// still sends is read for a moment before the close, so that the reply is not lost to a reset.
// An address that sends ten wrong pairing codes in a row is refused for a minute.

#include "phone/PhoneLink.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace harkwell {

struct PhoneServerOptions {
    std::uint16_t port = 47'800; // 0: any free port (tests)
    int encoders = 2;            // threads of the piece pool
    std::size_t queuedPieces = 8;
    std::size_t maxConnections = 64;
    std::size_t maxConnectionsPerPeer = 8;
    std::chrono::milliseconds headWait{5'000};
    std::chrono::milliseconds sendWait{120'000};
    std::chrono::milliseconds drainWait{1'000};
    // Runs a call on the main thread in a later turn of its event loop. Empty: a queued call on
    // the application object.
    std::function<void(std::function<void()>)> toMain;
    // Encodes piece n of a cache, on the piece pool. Empty: Lossless::piece.
    std::function<std::optional<std::string>(std::int64_t n, const DiscAudio &audio)> encodePiece;
};

class PhoneServer final : public PhoneLink {
public:
    explicit PhoneServer(PhoneServerOptions options = {});
    ~PhoneServer() override; // stop()
    PhoneServer(const PhoneServer &) = delete;
    PhoneServer &operator=(const PhoneServer &) = delete;

    void start(PhoneRequests &requests, std::string pairCode) override;
    void stop() override;
    PhoneStreams &streams() override { return streams_; }
    std::optional<std::string> failure() const override;

    // The port listened on, the system's choice when the options asked for 0; 0 while not
    // listening.
    std::uint16_t port() const;

    struct Core;

private:
    std::shared_ptr<Core> core_; // the main thread's only; hops hold it weakly
    PhoneStreams streams_;
};

} // namespace harkwell
