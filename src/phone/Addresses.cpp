/*
 * Finds the IPv4 addresses under which a phone may reach this machine and builds the pairing link
 * from them. macAddresses reads the system's interfaces with getifaddrs and turns each IPv4 entry
 * into numeric text. It then passes the list to usableAddresses, which filters the entries, labels
 * them and orders them by label.
 */
#include "phone/Addresses.h"

#include <algorithm>
#include <charconv>
#include <ifaddrs.h>
#include <memory>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>

namespace harkwell {

namespace {

// The decimal numbers among the text's pieces between dots (empty pieces dropped).
std::vector<long> dottedNumbers(std::string_view text)
{
    std::vector<long> numbers;
    std::size_t from = 0;
    // The `<=` also parses the piece after the last dot, or the whole text when it has no dot. For
    // example, "1..2" yields 1 and 2, because the empty piece between the dots is skipped.
    while (from <= text.size()) {
        const std::size_t dot = std::min(text.find('.', from), text.size());
        const std::string_view piece = text.substr(from, dot - from);
        long value = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // Requiring the parse to reach the piece's end drops pieces with trailing text, such as
        // "7a".
        if (!piece.empty() && error == std::errc() && end == piece.data() + piece.size())
            numbers.push_back(value);
        from = dot + 1;
    }
    return numbers;
}

} // namespace

std::vector<AddressEntry> usableAddresses(const std::vector<InterfaceAddress> &interfaces)
{
    std::vector<AddressEntry> entries;
    for (const InterfaceAddress &candidate : interfaces) {
        if (!candidate.ipv4 || candidate.loopback)
            continue;
        const std::vector<long> numbers = dottedNumbers(candidate.numeric);
        // Only text that yields exactly four numbers gets past this check, which also makes the
        // numbers[1] read below safe to index.
        if (numbers.size() != 4 || numbers[0] == 169)
            continue;
        const bool overlay = numbers[0] == 100 && numbers[1] >= 64 && numbers[1] <= 127;
        entries.push_back({std::string(overlay ? phone::kOverlayLabel : phone::kLocalLabel), candidate.numeric});
    }
    // Sorting labels in descending string order puts the overlay label ahead of the local one, and
    // stable_sort keeps the system's order within each label.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const AddressEntry &a, const AddressEntry &b) { return a.label > b.label; });
    return entries;
}

std::vector<AddressEntry> macAddresses()
{
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    // Frees the interface list on every return path below.
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owned(list, &freeifaddrs);
    std::vector<InterfaceAddress> interfaces;
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        char host[NI_MAXHOST];
        // The sockaddr_in length fits because non-AF_INET entries were skipped just above.
        if (getnameinfo(entry->ifa_addr, sizeof(sockaddr_in), host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
            continue;
        interfaces.push_back({true, (entry->ifa_flags & IFF_LOOPBACK) != 0, host});
    }
    return usableAddresses(interfaces);
}

std::string pairingLink(const std::vector<AddressEntry> &addresses, std::string_view code)
{
    std::string link = "harkwell://pair?h=";
    // Addresses are joined by commas with none before the first, and the code is appended as
    // given.
    for (std::size_t i = 0; i < addresses.size(); ++i)
        link += (i ? "," : "") + addresses[i].address;
    return link + "&c=" + std::string(code);
}

} // namespace harkwell
