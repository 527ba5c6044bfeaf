#include "platform/serialization/HmacSha256.h"

#include <climits>

#include "platform/serialization/CryptoPrimitives.h"

namespace Platform {

HmacSha256::Digest HmacSha256::Compute(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
    Digest out{};
    if (!Compute(key, data, out)) out.fill(0);
    return out;
}

bool HmacSha256::Compute(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data, Digest& out) {
    constexpr auto Max = static_cast<std::size_t>(INT_MAX);
    if (key.size() > Max || data.size() > Max) return false;
    // An empty key or message is passed as a valid pointer with length 0.
    static const std::uint8_t empty = 0;
    const std::uint8_t* keyData = key.empty() ? &empty : key.data();
    const std::uint8_t* messageData = data.empty() ? &empty : data.data();
    return CryptoPrimitives::HmacSha256(keyData, static_cast<int>(key.size()), messageData,
                                        static_cast<int>(data.size()), out.data());
}

bool HmacSha256::Equal(const Digest& a, const Digest& b) {
    // Every byte is looked at whatever the earlier ones were, through a volatile the compiler may not cut
    // short: the time says nothing of where the digests differ.
    volatile std::uint8_t difference = 0;
    for (std::size_t i = 0; i < Length; ++i) difference = difference | static_cast<std::uint8_t>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace Platform
