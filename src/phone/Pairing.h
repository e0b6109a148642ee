#pragma once

// The pairing code at the door: every request must carry it. The comparison takes the same
// time wherever the texts differ, and an address that keeps sending wrong codes is refused for
// a while, so the six digits cannot be guessed by trying.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace harkwell {

// Whether `given` equals `code`; the time taken depends only on the lengths.
bool codeMatches(std::string_view given, std::string_view code);

class WrongCodes {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kLimit = 10;                    // wrong codes in a row...
    static constexpr std::chrono::seconds kRefusal{60};  // ...refuse the address this long
    static constexpr std::size_t kAddressesKept = 4'096; // beyond this, forgiven addresses go

    // Whether requests from the address are refused now.
    bool refused(const std::string &address, Clock::time_point now);
    // Counts a wrong code; true when this one starts a refusal (to be logged, once).
    bool wrong(const std::string &address, Clock::time_point now);
    // A right code forgives the address its wrong ones.
    void right(const std::string &address);

private:
    struct Tally {
        int wrongInARow = 0;
        Clock::time_point refusedUntil{};
    };
    void makeRoom(Clock::time_point now);

    std::unordered_map<std::string, Tally> tallies_;
};

} // namespace harkwell
