// The desktop's SHA-256 and random bytes, over OpenSSL (the game-services server uses them; the page needs neither).
#include "platform/serialization/Sha256.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>

namespace Platform {

bool Sha256::Compute(std::string_view data, Digest& out) {
    unsigned int written = 0;
    static const char empty = 0;
    const char* bytes = data.empty() ? &empty : data.data();
    if (EVP_Digest(bytes, data.size(), out.data(), &written, EVP_sha256(), nullptr) != 1) return false;
    return written == Length;
}

bool Sha256::RandomBytes(std::span<std::uint8_t> out) {
    if (out.size() > static_cast<std::size_t>(INT_MAX)) return false;
    return RAND_bytes(out.data(), static_cast<int>(out.size())) == 1;
}

bool Sha256::Equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace Platform
