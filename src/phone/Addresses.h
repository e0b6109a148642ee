#pragma once

// The addresses under which this machine may reach a phone, and the pairing link that carries
// them with the pairing code: "harkwell://pair?h=<addresses joined by ','>&c=<code>".

#include <string>
#include <string_view>
#include <vector>

namespace harkwell {

namespace phone {
inline constexpr std::string_view kOverlayLabel = "Tailscale, works anywhere"; // 100.64.0.0/10
inline constexpr std::string_view kLocalLabel = "Same Wi-Fi only";
} // namespace phone

struct AddressEntry {
    std::string label;
    std::string address; // dotted decimal
    bool operator==(const AddressEntry &) const = default;
};

// One address of an interface, as the system lists it.
struct InterfaceAddress {
    bool ipv4 = false;
    bool loopback = false; // the interface is flagged loopback
    std::string numeric;   // the address as numeric host text
};

// The usable addresses among the interfaces' in the system's order: IPv4, not on a loopback
// interface, four decimal numbers, not 169.x.x.x; labelled, overlay-network addresses first.
std::vector<AddressEntry> usableAddresses(const std::vector<InterfaceAddress> &interfaces);

// usableAddresses() of this machine's interfaces now; empty when they cannot be read.
std::vector<AddressEntry> macAddresses();

std::string pairingLink(const std::vector<AddressEntry> &addresses, std::string_view code);

} // namespace harkwell
