/*
 * Checks which open connection placeToFree picks to close when the places run out. Each entry
 * gives a place's number, where lower means older, its address, and whether it serves a paired
 * phone.
 */
#include "phone/Places.h"

#include <gtest/gtest.h>

#include <vector>

namespace harkwell {
namespace {

constexpr const char *kPhone = "192.168.1.20";
constexpr const char *kCrowdA = "192.168.1.50";
constexpr const char *kCrowdB = "192.168.1.51";

TEST(PlaceToFree, TheOldestOfTheAddressHoldingTheMostWaitingGivesWayNeverAPairedOne)
{
    // The rule the cases trace: count each address's unpaired places, take the address with the
    // most, and return its lowest number. On a tie, as crowd A with 4 and 7 against crowd B with 9
    // and 2, the lowest across the tied addresses, 2, wins.
    const struct {
        const char *name;
        std::vector<OpenPlace> open;
        std::optional<std::uint64_t> leaving;
    } cases[] = {
        {"nothing open", {}, std::nullopt},
        {"every place paired", {{1, kPhone, true}, {2, kCrowdA, true}}, std::nullopt},
        {"one address: its oldest", {{5, kCrowdA, false}, {3, kCrowdA, false}, {9, kCrowdA, false}}, 3},
        {"a lone older one stays while another address holds two",
         {{1, kPhone, false}, {4, kCrowdA, false}, {2, kCrowdA, false}},
         2},
        {"paired ones do not count to their address",
         {{1, kCrowdA, false}, {2, kCrowdA, true}, {3, kCrowdA, true}, {6, kCrowdB, false}, {5, kCrowdB, false}},
         5},
        {"the oldest waiting of the address, past its paired ones",
         {{1, kCrowdA, true}, {3, kCrowdA, false}, {2, kCrowdA, false}, {4, kPhone, false}},
         2},
        {"addresses holding as many: the oldest of them",
         {{4, kCrowdA, false}, {7, kCrowdA, false}, {9, kCrowdB, false}, {2, kCrowdB, false}, {1, kPhone, false}},
         2},
        {"only the phone waits", {{1, kCrowdA, true}, {2, kPhone, false}}, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(placeToFree(c.open), c.leaving) << c.name;
}

} // namespace
} // namespace harkwell
