/*
 * Hashes a byte string with OpenSSL's one-shot digest call and writes bytes as lower-case
 * hexadecimal. A failed call or an unexpected digest length throws, so a digest that is returned
 * is always complete.
 */
#include "PluginCore/Support/Sha256.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace qel {

std::array<std::uint8_t, 32> sha256(std::string_view bytes) {
    std::array<std::uint8_t, 32> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != 32)
        throw std::runtime_error("SHA-256 failed");
    return digest;
}

std::string hexLower(const std::uint8_t* bytes, std::size_t count) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // The high half comes first: 0x3A becomes "3a".
        out.push_back(hex[bytes[i] >> 4]);
        out.push_back(hex[bytes[i] & 0xF]);
    }
    return out;
}

std::string sha256Hex(std::string_view bytes) {
    auto digest = sha256(bytes);
    return hexLower(digest.data(), digest.size());
}

} // namespace qel
