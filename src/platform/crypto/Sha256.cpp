/*
 * Hashes a byte string with SHA-256 through libcrypto's one-shot EVP_Digest into a 32-byte array.
 */
#include "platform/crypto/Sha256.h"

#include <openssl/evp.h>

namespace harkwell::crypto {

Digest sha256(std::string_view bytes)
{
    Digest digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    return digest;
}

} // namespace harkwell::crypto
