// The browser build's HMAC-SHA256: noble's reviewed implementation (js/SkarnCrypto.entry.js), reached
// through js/library_skarn_crypto.js. The same contract as the desktop's OpenSSL one.
#include <climits>

#include "platform/serialization/HmacSha256.h"

extern "C" int skarn_hmac_sha256(const std::uint8_t* key, int keyLength, const std::uint8_t* data, int dataLength,
                                 std::uint8_t* out);

namespace Platform {

HmacSha256::Digest HmacSha256::Compute(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
    Digest out{};
    if (!Compute(key, data, out)) out.fill(0);
    return out;
}

bool HmacSha256::Compute(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data, Digest& out) {
    if (key.size() > static_cast<std::size_t>(INT_MAX) || data.size() > static_cast<std::size_t>(INT_MAX)) return false;
    return skarn_hmac_sha256(key.data(), static_cast<int>(key.size()), data.data(), static_cast<int>(data.size()),
                             out.data()) == 0;
}

bool HmacSha256::Equal(const Digest& a, const Digest& b) {
    // Every byte is looked at whatever the earlier ones were: the time says nothing of where they differ.
    volatile std::uint8_t difference = 0;
    for (std::size_t i = 0; i < Length; ++i) difference = difference | static_cast<std::uint8_t>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace Platform
