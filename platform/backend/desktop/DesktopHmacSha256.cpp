/*
 * Computes and compares HMAC-SHA256 digests with OpenSSL. The form that returns a Digest gives all
 * zeros on failure, so a caller that must notice a failure uses the bool form.
 */
#include "platform/serialization/HmacSha256.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <climits>

namespace Platform {

HmacSha256::Digest HmacSha256::Compute(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
    Digest out{};
    if (!Compute(key, data, out)) out.fill(0);
    return out;
}

bool HmacSha256::Compute(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data, Digest& out) {
    // HMAC takes the key length as an int but the data length as a size_t, so only the key needs a
    // limit.
    if (key.size() > static_cast<std::size_t>(INT_MAX)) return false;
    // An empty key or message is passed as a valid pointer with length 0.
    static const unsigned char empty = 0;
    const unsigned char* keyData = key.empty() ? &empty : key.data();
    const unsigned char* messageData = data.empty() ? &empty : data.data();
    unsigned int written = 0;
    if (HMAC(EVP_sha256(), keyData, static_cast<int>(key.size()), messageData, data.size(), out.data(), &written) ==
        nullptr)
        return false;
    return written == Length;
}

// Takes the same time wherever the first difference lies.
bool HmacSha256::Equal(const Digest& a, const Digest& b) { return CRYPTO_memcmp(a.data(), b.data(), Length) == 0; }

} // namespace Platform
