#pragma once

// What the model needs of the phone server, and the record of the phone that holds the
// listening. The phone link implements the server; the model owns it for its whole life.

#include "common/Time.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace harkwell {

class AppModel;

// The phone or tablet that holds the listening.
struct RemoteListener {
    std::string id;
    std::string name;       // the display name it gave when it took over
    std::int64_t frame = 0; // the position it last reported, or was handed at the take-over
    bool playing = false;
    TimePoint at{};       // when `frame` was reported
    TimePoint lastSeen{}; // its last request
    bool operator==(const RemoteListener &) const = default;
};

// The audio stream numbers the model and the server's request handling share.
struct PhoneStreams {
    std::atomic<std::int64_t> remoteFrame{0}; // where a phone that takes the listening starts
    std::atomic<std::int64_t> epoch{0};       // the generation of the streams served; a cut adds 1
    std::atomic<std::int64_t> activeFrom{-1}; // the frame of the active stream, -1 for none
};

class PhoneLink {
public:
    virtual ~PhoneLink() = default;

    // Starts listening for phones; failures show in failure(), never to the caller.
    virtual void start(AppModel &model) = 0;
    virtual PhoneStreams &streams() = 0;
    // Why the server cannot serve, for the pairing panel; nothing while it serves.
    virtual std::optional<std::string> failure() const = 0;
};

} // namespace harkwell
