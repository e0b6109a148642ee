#pragma once

// The phone pairing code: six decimal digits, drawn once and kept in the settings.

#include <random>
#include <string>
#include <string_view>

namespace harkwell {

namespace settings {
class Store;
}

bool isPairCode(std::string_view text);

// A number from 0 to 999,999 as six digits with leading zeros.
std::string formatPairCode(int number);

// A code drawn uniformly from 000000 to 999999.
std::string drawPairCode(std::uniform_random_bit_generator auto &random)
{
    std::uniform_int_distribution<int> digits(0, 999'999);
    return formatPairCode(digits(random));
}

// The stored code when it is six digits; otherwise (none stored, or a value that a phone could
// never type) a new code, which is stored.
std::string pairCode(settings::Store &store);

} // namespace harkwell
