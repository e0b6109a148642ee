#pragma once

// What the model and the phone server know of each other. The model owns the server for its
// whole life and answers the requests the server hands it; the server never reaches the model
// in any other way, and only on the main thread.

#include "phone/Reply.h"
#include "phone/Request.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace harkwell {

class DiscAudio;

// The cache and the number of a piece of audio to serve. The cache is shared, so it stays
// mapped until the piece is encoded, whatever happens to the disc meanwhile.
struct PieceSource {
    std::shared_ptr<const DiscAudio> audio;
    std::int64_t n = 0;
};

// The model's answers to a phone, called on the main thread.
class PhoneRequests {
public:
    virtual ~PhoneRequests() = default;
    // The reply to every path but "/piece" (a JSON body).
    virtual Reply answer(const std::string &path, const Query &query) = 0;
    // The piece that "/piece" asks for, when the request may have it.
    virtual std::optional<PieceSource> pieceSource(const Query &query) = 0;
};

// The audio stream numbers the model writes on hand-overs.
struct PhoneStreams {
    std::atomic<std::int64_t> remoteFrame{0}; // where a phone that takes the listening starts
    std::atomic<std::int64_t> epoch{0};       // the generation of the streams served; a cut adds 1
    std::atomic<std::int64_t> activeFrom{-1}; // the frame of the active stream, -1 for none
};

class PhoneLink {
public:
    virtual ~PhoneLink() = default;

    // Starts listening for phones, which must present `pairCode`; failures show in failure(),
    // never to the caller. Called once, on the main thread.
    virtual void start(PhoneRequests &requests, std::string pairCode) = 0;
    // Stops listening and ends every thread of the link: once it returns, `requests` is never
    // called again. On the main thread; a second call does nothing.
    virtual void stop() = 0;
    virtual PhoneStreams &streams() = 0;
    // Why the link cannot serve, for the pairing panel; nothing while it serves.
    virtual std::optional<std::string> failure() const = 0;
};

} // namespace harkwell
