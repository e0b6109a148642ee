/*
 * Creates, reads and writes 16-byte identifiers. random() fills the bytes four at a time from a
 * per-thread random device and then sets the version and variant bits; parse() reads 32
 * hexadecimal digits around fixed hyphens into the bytes; text() writes them back in upper case
 * with hyphens at the same places, so parse() accepts whatever text() writes.
 */
#include "library/Uuid.h"

#include "common/Hex.h"

#include <random>

namespace harkwell {

Uuid Uuid::random()
{
    // Static, so the device is opened once per thread rather than on every call; thread_local, so
    // threads never share one.
    static thread_local std::random_device source;
    Uuid id;
    // Sixteen bytes take four 32-bit words, each spread over four bytes, lowest byte first.
    for (std::size_t i = 0; i < id.bytes.size(); i += 4) {
        const std::uint32_t word = source();
        for (std::size_t b = 0; b < 4; ++b)
            id.bytes[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
    }
    // The high half of byte 6 becomes 4, so the first digit of the third group is always 4.
    id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0f) | 0x40); // version 4
    // The top two bits of byte 8 become 10, so the fourth group always starts with 8, 9, A or B.
    id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    return id;
}

// Groups of 8, 4, 4, 4 and 12 digits put the hyphens after 8, 13, 18 and 23 characters.
static bool isHyphenPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

std::optional<Uuid> Uuid::parse(std::string_view text)
{
    if (text.size() != 36)
        return std::nullopt;
    Uuid id;
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-')
                return std::nullopt;
            continue;
        }
        const int value = hexDigitValue(text[i]);
        if (value < 0)
            return std::nullopt;
        // nibble counts digits only; an even one overwrites the byte with the high half, an odd
        // one adds the low half, e.g. "3f" gives 0x30 and then 0x3F.
        auto &byte = id.bytes[nibble / 2];
        byte = static_cast<std::uint8_t>(nibble % 2 == 0 ? value << 4 : byte | value);
        ++nibble;
    }
    return id;
}

std::string Uuid::text() const
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A hyphen before bytes 4, 6, 8 and 10 falls after 8, 12, 16 and 20 digits, the places
        // parse() expects.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0f];
    }
    return out;
}

} // namespace harkwell
