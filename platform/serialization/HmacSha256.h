#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace Platform {

// HMAC with SHA-256 (RFC 2104, FIPS 180-4), over this platform's cipher (CryptoPrimitives): a keyed check of a
// message that no one without the key can forge or mend after a change.
class HmacSha256 {
public:
    static constexpr std::size_t Length = 32;
    using Digest = std::array<std::uint8_t, Length>;

    // The 32 raw bytes of HMAC-SHA256(key, data). Any key length works (a key longer than the 64-byte block is
    // hashed first, as the standard says); an empty key or data is allowed. A key or data longer than INT_MAX
    // bytes is refused, on every platform. Should the call fail, the bytes are all zero (the overload below
    // reports the failure instead).
    static Digest Compute(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);
    // The same into out; false (out unspecified) if it fails. Allocates nothing of its own (the desktop's OpenSSL
    // works from its own allocator).
    static bool Compute(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data, Digest& out);

    // Whether two digests are equal, in time that does not depend on where they differ.
    static bool Equal(const Digest& a, const Digest& b);
};

} // namespace Platform
