#pragma once

// A crowd that tries to hold every place of the phone server, as a peer on the local network
// can: eight connections from each of ten addresses of one host (127.0.0.2 to 127.0.0.11),
// half of them silent and half trickling a request head one byte a second that never ends.
// Each is opened again as soon as the server drops it. The crowd runs on its own thread from
// its making to its end.

#include "Peers.h"

#include <atomic>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace harkwell::test {

class Crowd {
public:
    static constexpr int kAddresses = 10;
    static constexpr int kPerAddress = 8;

    explicit Crowd(std::uint16_t port) : port_(port), thread_([this] { run(); }) {}
    ~Crowd()
    {
        stop_ = true;
        thread_.join();
    }
    Crowd(const Crowd &) = delete;
    Crowd &operator=(const Crowd &) = delete;

    // How many of the crowd's connections the server has dropped so far.
    int dropped() const { return dropped_.load(); }

    // Waits until the server has dropped as many of the crowd's connections as `places` leave
    // without one: the places have run out. False when that takes longer than `wait`.
    bool fills(std::size_t places, std::chrono::milliseconds wait = std::chrono::seconds(20)) const
    {
        const auto beyond = static_cast<int>(kAddresses * kPerAddress - places);
        const auto until = std::chrono::steady_clock::now() + wait;
        while (dropped() < beyond && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return dropped() >= beyond;
    }

private:
    struct Member {
        std::string from;
        bool trickles = false;
        std::unique_ptr<Peer> peer;
        bool connected = false;
        std::size_t sent = 0;
    };

    void open(Member &member) const
    {
        member.peer = std::make_unique<Peer>();
        member.connected = member.peer->bindTo(member.from.c_str()) && member.peer->connect(port_);
        member.sent = 0;
    }

    void run()
    {
        using namespace std::chrono_literals;
        // The head grows by a byte a second and has no end: the server hears of it but never reads
        // a whole one.
        const std::string head = "GET /state?token=000000 HTTP/1.1\r\nX-Pad: ";
        std::vector<Member> members(kAddresses * kPerAddress);
        for (std::size_t i = 0; i < members.size(); ++i) {
            members[i].from = "127.0.0." + std::to_string(2 + i / kPerAddress);
            members[i].trickles = i % 2 == 1;
            open(members[i]);
        }
        std::vector<pollfd> waits(members.size());
        auto nextByte = std::chrono::steady_clock::now() + 1s;
        while (!stop_.load()) {
            for (std::size_t i = 0; i < members.size(); ++i)
                waits[i] = pollfd{members[i].peer->fd(), POLLIN, 0};
            ::poll(waits.data(), waits.size(), 50);
            // The server sends the crowd nothing: whatever it hears is its connection ending.
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (waits[i].revents == 0)
                    continue;
                if (members[i].connected)
                    dropped_.fetch_add(1);
                open(members[i]);
            }
            if (std::chrono::steady_clock::now() < nextByte)
                continue;
            nextByte += 1s;
            for (Member &member : members) {
                if (!member.trickles)
                    continue;
                const std::size_t at = member.sent++;
                member.peer->send(at < head.size() ? head.substr(at, 1) : "a");
            }
        }
    }

    const std::uint16_t port_;
    std::atomic<bool> stop_{false};
    std::atomic<int> dropped_{0};
    std::thread thread_; // last: it starts once the rest is made
};

} // namespace harkwell::test
