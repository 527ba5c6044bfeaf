#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Platform {

// AES with a 256-bit key in CBC mode with PKCS#7 padding, over this platform's cipher (CryptoPrimitives).
class Aes256Cbc {
public:
    using Key = std::array<std::uint8_t, 32>;
    using Iv = std::array<std::uint8_t, 16>;

    // The ciphertext of plain (always a whole number of 16-byte blocks, at least one), or nothing if the cipher
    // fails or plain is longer than INT_MAX - 16 bytes.
    static std::optional<std::vector<std::uint8_t>> Encrypt(std::span<const std::uint8_t> plain, const Key& key,
                                                            const Iv& iv);
    // The same into cipher (replaced); false on the same failures. Allocates nothing of its own when cipher has
    // room for plain and one more block (the desktop's OpenSSL context comes from its own allocator).
    static bool Encrypt(std::span<const std::uint8_t> plain, const Key& key, const Iv& iv,
                        std::vector<std::uint8_t>& cipher);

    // The plaintext with the padding checked and stripped, or nothing when the ciphertext is empty, not a whole
    // number of blocks, or ends in bad padding. (CBC has no integrity check: a damaged ciphertext can still
    // "decrypt" to garbage with padding that happens to be valid.)
    static std::optional<std::vector<std::uint8_t>> Decrypt(std::span<const std::uint8_t> cipher, const Key& key,
                                                            const Iv& iv);
};

} // namespace Platform
