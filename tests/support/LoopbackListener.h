#pragma once

// A listening TCP socket on 127.0.0.1, on a port the system chooses, for the tests' own servers.

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>

namespace harkwell::test {

struct LoopbackListener {
    int fd = -1; // the caller closes it
    std::uint16_t port = 0;
};

inline LoopbackListener listenOnLoopback(int backlog = 64)
{
    LoopbackListener listener;
    listener.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener.fd, reinterpret_cast<sockaddr *>(&address), length);
    ::listen(listener.fd, backlog);
    ::getsockname(listener.fd, reinterpret_cast<sockaddr *>(&address), &length);
    listener.port = ntohs(address.sin_port);
    return listener;
}

} // namespace harkwell::test
