// Prints this machine's usable addresses, one "label<TAB>address" line each, and then the
// pairing link with the code "123456": the addresses test runs it inside a private network.

#include "phone/Addresses.h"

#include <iostream>

int main()
{
    const auto addresses = harkwell::macAddresses();
    for (const auto &entry : addresses)
        std::cout << entry.label << '\t' << entry.address << '\n';
    std::cout << harkwell::pairingLink(addresses, "123456") << '\n';
    return 0;
}
