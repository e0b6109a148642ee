#pragma once

// SHA-256 over a byte string (OpenSSL's libcrypto underneath).

#include <array>
#include <cstdint>
#include <string_view>

namespace harkwell::crypto {

using Digest = std::array<std::uint8_t, 32>;

Digest sha256(std::string_view bytes);

} // namespace harkwell::crypto
