#pragma once

// An HTTP proxy on loopback through which a web engine reaches the network, so that what the
// engine sends can be judged at the one place it cannot pass by: a request the engine's own
// hooks are shown only after it has gone out (the next hop of a redirect) or never (a socket
// opened by a shared worker) still comes here first.
//
// A request that brings the gate's credentials goes anywhere. Any other goes only where
// `openWithoutCredentials` says; else it is answered "407" and never leaves. The engine keeps
// credentials per profile, so a profile that is never given them is held to that rule.
//
// Tunnels (CONNECT, for https and sockets) are relayed byte for byte. A plain http request is
// sent on with its path alone, and the connection carries that one request and its reply. Runs
// its own I/O thread ("web-gate"); stops when destroyed.

#include "platform/network/ProxyRequest.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace harkwell {

struct GateProxyOptions {
    // Whether a request without the gate's credentials may go out. Called on the gate's thread.
    std::function<bool(const proxy::ProxyRequest &)> openWithoutCredentials;
    // A further HTTP proxy on loopback to send everything through, by its port; nothing: straight
    // to each host.
    std::optional<std::uint16_t> throughLoopbackProxy;
    std::chrono::milliseconds headWait{30'000};
    std::chrono::milliseconds connectWait{30'000};
};

class GateProxy {
public:
    explicit GateProxy(GateProxyOptions options);
    ~GateProxy();
    GateProxy(const GateProxy &) = delete;
    GateProxy &operator=(const GateProxy &) = delete;

    // The loopback port it listens on; 0 when it could not listen.
    std::uint16_t port() const;
    // The credentials that open every host: a user name and a password made anew for each gate.
    const std::string &user() const;
    const std::string &password() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

} // namespace harkwell
