#pragma once

// Which connection gives up its place when every place of the phone server is taken and a new
// peer connects. Only one whose head has not shown the right pairing code may: one that has is
// answering a paired phone (waiting for its reply, sending it, or draining after it), and
// dropping it would shut out the very peer the limits are there for. One waiting for its head,
// or refused and draining, answers no one.
//
// Of those, the oldest of the address holding the most goes. The oldest, because a phone sends
// its head as soon as it is connected: a silent or slow peer cannot keep a place by having come
// first. Of the address holding the most, because a crowd can reconnect as fast as it is
// dropped, so its connections may be newer than a phone's: a phone keeps a single connection
// waiting, and while any address holds two, that one is never chosen. Only a crowd on about as
// many addresses as there are places could reach it, and then only by renewing every place in
// the moment the phone's head takes to arrive.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace harkwell {

// One open connection as the choice sees it.
struct OpenPlace {
    std::uint64_t id = 0;  // the order of accepting: a smaller one has waited longer
    std::string_view peer; // its address
    bool paired = false;   // its head carried the right code
};

// The connection to close for a newcomer; nothing when every place answers a paired phone.
std::optional<std::uint64_t> placeToFree(std::span<const OpenPlace> open);

} // namespace harkwell
