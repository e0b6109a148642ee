// The addresses of a machine with chosen interfaces: the probe runs in a private network
// namespace (a user namespace too, so no privilege is needed where the system allows them).

#include "Tools.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

bool namespacesAllowed() { return test::runTool("unshare", {"-rn", "true"}).status == 0; }

TEST(AddressesNamespace, ListsTheChosenAddressesOverlayFirstAndBuildsTheLink)
{
    if (!namespacesAllowed())
        GTEST_SKIP() << "this system does not allow private network namespaces (unshare -rn)";
    // Two interfaces: the second holds the first's Wi-Fi address again, plus a link-local
    // address, overlay addresses at and around the range's edges, and IPv6; loopback is up.
    const QString setup = "set -e; ip link add hw0 type veth peer name hw1; ip link set lo up; "
                          "for a in 192.168.1.20/24 169.254.10.10/16 100.101.2.3/32 100.63.0.1/32 100.64.0.1/32 "
                          "100.127.255.254/32 100.128.0.1/32; do ip addr add $a dev hw0; done; "
                          "ip addr add 192.168.1.20/24 dev hw1; ip -6 addr add 2001:db8::1/64 dev hw0; "
                          "exec \"$0\"";
    const auto run = test::runTool("unshare", {"-rn", "sh", "-c", setup, ADDRESS_PROBE});
    if (run.status != 0 && run.err.contains("Operation not permitted"))
        GTEST_SKIP() << "interfaces cannot be made in the namespace: " << run.err.toStdString();
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), "Tailscale, works anywhere\t100.101.2.3\n"
                                     "Tailscale, works anywhere\t100.64.0.1\n"
                                     "Tailscale, works anywhere\t100.127.255.254\n"
                                     "Same Wi-Fi only\t192.168.1.20\n"
                                     "Same Wi-Fi only\t192.168.1.20\n"
                                     "Same Wi-Fi only\t100.63.0.1\n"
                                     "Same Wi-Fi only\t100.128.0.1\n"
                                     "harkwell://pair?h=100.101.2.3,100.64.0.1,100.127.255.254,192.168.1.20,"
                                     "192.168.1.20,100.63.0.1,100.128.0.1&c=123456\n");
}

TEST(AddressesNamespace, NoUsableAddressGivesAnEmptyList)
{
    if (!namespacesAllowed())
        GTEST_SKIP() << "this system does not allow private network namespaces (unshare -rn)";
    const auto run = test::runTool("unshare", {"-rn", "sh", "-c", "ip link set lo up; exec \"$0\"", ADDRESS_PROBE});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), "harkwell://pair?h=&c=123456\n");
}

} // namespace
} // namespace harkwell
