/*
 * Checks the comparison of pairing codes, the lockout after repeated wrong codes from one address,
 * and how the machine's interface addresses are filtered, labelled and joined into the pairing
 * link.
 */
#include "phone/Pairing.h"
#include "phone/Addresses.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

TEST(CodeMatches, OnlyTheSameSixDigits)
{
    const struct {
        const char *given;
        bool matches;
    } cases[] = {{"012345", true},
                 {"012346", false},
                 {"12345", false},
                 {"0123456", false},
                 {"", false},
                 {"012345 ", false},
                 {"\0"
                  "12345",
                  false}};
    for (const auto &c : cases)
        EXPECT_EQ(codeMatches(c.given, "012345"), c.matches) << c.given;
    // The length counts too: six matching characters followed by a NUL, seven bytes in all, do not
    // match.
    EXPECT_FALSE(codeMatches(std::string_view("012345\0", 7), "012345"));
}

TEST(WrongCodes, TenInARowRefuseTheAddressForAMinuteAndSayItOnce)
{
    WrongCodes codes;
    const auto t0 = WrongCodes::Clock::time_point{} + std::chrono::hours(1);
    // The first kLimit − 1 wrong codes in a row are reported as not yet refused.
    for (int i = 1; i < WrongCodes::kLimit; ++i)
        EXPECT_FALSE(codes.wrong("10.0.0.2", t0)) << i;
    EXPECT_FALSE(codes.refused("10.0.0.2", t0));
    EXPECT_TRUE(codes.wrong("10.0.0.2", t0)); // the tenth starts the refusal
    EXPECT_TRUE(codes.refused("10.0.0.2", t0 + std::chrono::seconds(59)));
    EXPECT_FALSE(codes.refused("10.0.0.3", t0)); // others are not refused
    // The refusal ends once 60 seconds have passed since the tenth wrong code.
    EXPECT_FALSE(codes.refused("10.0.0.2", t0 + std::chrono::seconds(60)));

    // A right code in between starts the count again.
    for (int i = 1; i < WrongCodes::kLimit; ++i)
        codes.wrong("10.0.0.4", t0);
    codes.right("10.0.0.4");
    EXPECT_FALSE(codes.wrong("10.0.0.4", t0));
    EXPECT_FALSE(codes.refused("10.0.0.4", t0));
}

TEST(Addresses, UsableOnesLabelledWithTheOverlayNetworkFirst)
{
    const std::vector<InterfaceAddress> interfaces = {
        {true, true, "127.0.0.1"},    {true, false, "192.168.1.20"},
        {false, false, "fe80::1"},    {true, false, "169.254.10.10"},
        {true, false, "100.101.2.3"}, {true, false, "100.63.0.1"},
        {true, false, "100.64.0.1"},  {true, false, "100.127.255.254"},
        {true, false, "100.128.0.1"}, {true, false, "192.168.1.20"},
        {true, false, "10.1"},
    };
    const std::string overlay(phone::kOverlayLabel);
    const std::string local(phone::kLocalLabel);
    const std::vector<AddressEntry> expected = {
        {overlay, "100.101.2.3"}, {overlay, "100.64.0.1"}, {overlay, "100.127.255.254"}, {local, "192.168.1.20"},
        {local, "100.63.0.1"},    {local, "100.128.0.1"},  {local, "192.168.1.20"},
    };
    EXPECT_EQ(usableAddresses(interfaces), expected);
}

TEST(Addresses, PairingLinkJoinsTheAddressesWithTheCode)
{
    EXPECT_EQ(pairingLink({{"a", "100.101.2.3"}, {"b", "192.168.1.20"}}, "004711"),
              "harkwell://pair?h=100.101.2.3,192.168.1.20&c=004711");
    // With no address the h value is empty, but the code is still given.
    EXPECT_EQ(pairingLink({}, "004711"), "harkwell://pair?h=&c=004711");
}

} // namespace
} // namespace harkwell
