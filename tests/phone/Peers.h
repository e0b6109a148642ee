#pragma once

// Plain TCP peers for the server's tests, and a way to wait for them while the main thread
// keeps serving the requests that hop to it.

#include <QCoreApplication>

#include <arpa/inet.h>
#include <chrono>
#include <future>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace harkwell::test {

class Peer {
public:
    // A socket not connected yet.
    Peer() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    explicit Peer(std::uint16_t port) : Peer() { connect(port); }
    // Connected from the given loopback address (any of 127.0.0.0/8).
    Peer(std::uint16_t port, const char *from) : Peer()
    {
        bindTo(from);
        connect(port);
    }
    ~Peer()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Peer(const Peer &) = delete;
    Peer &operator=(const Peer &) = delete;

    bool connect(std::uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    // Sends from this address; before connecting.
    bool bindTo(const char *address)
    {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        return ::inet_pton(AF_INET, address, &local.sin_addr) == 1 &&
               ::bind(fd_, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0;
    }
    bool send(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }
    // A small receive window, set before connecting.
    void receiveSlowly()
    {
        const int bytes = 4'096;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    }
    void finishSending() { ::shutdown(fd_, SHUT_WR); }
    // The socket, to wait on many peers at once.
    int fd() const { return fd_; }
    // Leaves with a reset rather than a clean close.
    void reset()
    {
        const linger hard{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        ::close(fd_);
        fd_ = -1;
    }

    // Whether bytes or the end of the connection arrive within `wait`; reads nothing.
    bool hears(std::chrono::milliseconds wait)
    {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(wait.count())) > 0;
    }

    // The error the connection has met, 0 for none (and clears it). A byte sent after the
    // server has closed its end meets a reset, even where it had only stopped sending before.
    int error()
    {
        int error = 0;
        socklen_t size = sizeof error;
        ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size);
        return error;
    }

    struct Received {
        std::string bytes;
        bool closed = false; // the server closed the connection (end of stream or reset)
    };
    // What arrives until the server closes the connection, or until `wait` passes.
    Received receive(std::chrono::milliseconds wait = std::chrono::seconds(20))
    {
        Received received;
        const auto until = std::chrono::steady_clock::now() + wait;
        char buffer[65'536];
        while (true) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return received;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                continue;
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                received.closed = true;
                return received;
            }
            received.bytes.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    int fd_;
};

// Runs `work` on another thread while this (the main) thread goes on with its event loop, so
// that requests can hop to it; returns what the work returned.
template <typename Work> auto whileServing(Work work)
{
    auto result = std::async(std::launch::async, std::move(work));
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return result.get();
}

// The status line of a reply, or "" when there is none.
inline std::string statusLine(const std::string &reply) { return reply.substr(0, reply.find("\r\n")); }

// The body after the head.
inline std::string bodyOf(const std::string &reply)
{
    const std::size_t end = reply.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : reply.substr(end + 4);
}

} // namespace harkwell::test
