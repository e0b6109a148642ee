#pragma once

// A session's identity: 128 random bits, written as 36 upper-case hexadecimal characters in
// groups of 8, 4, 4, 4 and 12.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harkwell {

struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // A new version-4 UUID from the system's random source.
    static Uuid random();
    // Reads the 36-character form, either case; nothing for any other text.
    static std::optional<Uuid> parse(std::string_view text);
    std::string text() const;

    bool operator==(const Uuid &) const = default;
};

} // namespace harkwell
