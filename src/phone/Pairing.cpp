/*
 * Checks pairing codes and tracks wrong attempts per address. codeMatches runs over every position
 * of the code without stopping at the first mismatch. WrongCodes refuses an address for kRefusal
 * after kLimit wrong codes in a row, and right() clears that address's count.
 */
#include "phone/Pairing.h"

#include <cstdint>

namespace harkwell {

bool codeMatches(std::string_view given, std::string_view code)
{
    // A length mismatch already makes the result false. The loop still runs over the code's full
    // length, reading a zero byte wherever given is too short.
    std::uint8_t difference = given.size() == code.size() ? 0 : 1;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char g = i < given.size() ? given[i] : '\0';
        difference |= static_cast<std::uint8_t>(g ^ code[i]);
    }
    return difference == 0;
}

bool WrongCodes::refused(const std::string &address, Clock::time_point now)
{
    const auto it = tallies_.find(address);
    return it != tallies_.end() && now < it->second.refusedUntil;
}

bool WrongCodes::wrong(const std::string &address, Clock::time_point now)
{
    if (!tallies_.contains(address))
        makeRoom(now);
    Tally &tally = tallies_[address];
    // The count restarts at zero when a refusal begins, so once the refusal ends the address gets
    // another kLimit tries.
    if (++tally.wrongInARow < kLimit)
        return false;
    tally.wrongInARow = 0;
    tally.refusedUntil = now + kRefusal;
    return true;
}

void WrongCodes::right(const std::string &address) { tallies_.erase(address); }

void WrongCodes::makeRoom(Clock::time_point now)
{
    // Nothing is pruned until kAddressesKept addresses are tracked. After that, each new address
    // triggers the sweep before its entry is made.
    if (tallies_.size() < kAddressesKept)
        return;
    // Addresses under refusal stay; the counts of the others start again.
    std::erase_if(tallies_, [now](const auto &entry) { return entry.second.refusedUntil <= now; });
}

} // namespace harkwell
