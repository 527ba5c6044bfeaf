// The browser build's AES-256-CBC: noble's reviewed implementation (js/SkarnCrypto.entry.js), reached
// through js/library_skarn_crypto.js. The same contract as the desktop's OpenSSL one.
#include <climits>

#include "platform/serialization/Aes256Cbc.h"

extern "C" {
// Both functions return the number of bytes written to out, with a negative number for failure,
// which is how the callers below read them.
int skarn_aes256cbc_encrypt(const std::uint8_t* key, const std::uint8_t* iv, const std::uint8_t* plain, int plainLength,
                            std::uint8_t* out);
int skarn_aes256cbc_decrypt(const std::uint8_t* key, const std::uint8_t* iv, const std::uint8_t* cipher,
                            int cipherLength, std::uint8_t* out);
}

namespace Platform {
namespace {
constexpr std::size_t BlockSize = 16;
} // namespace

std::optional<std::vector<std::uint8_t>> Aes256Cbc::Encrypt(std::span<const std::uint8_t> plain, const Key& key,
                                                            const Iv& iv) {
    std::vector<std::uint8_t> cipher;
    if (!Encrypt(plain, key, iv, cipher)) return std::nullopt;
    return cipher;
}

bool Aes256Cbc::Encrypt(std::span<const std::uint8_t> plain, const Key& key, const Iv& iv,
                        std::vector<std::uint8_t>& cipher) {
    // The length crosses to JavaScript as an int and padding can add a whole block, so the limit
    // leaves 16 bytes of room below INT_MAX.
    if (plain.size() > static_cast<std::size_t>(INT_MAX) - BlockSize) return false;
    // Padding adds 1 to 16 bytes, so 15 bytes become 16, 16 become 32 and an empty input becomes
    // 16. The resize may move the storage, so plain must not be a view into cipher.
    cipher.resize(plain.size() / BlockSize * BlockSize + BlockSize);
    const int written =
        skarn_aes256cbc_encrypt(key.data(), iv.data(), plain.data(), static_cast<int>(plain.size()), cipher.data());
    // On false, cipher keeps its new size but its content means nothing.
    if (written < 0 || static_cast<std::size_t>(written) != cipher.size()) return false;
    return true;
}

std::optional<std::vector<std::uint8_t>> Aes256Cbc::Decrypt(std::span<const std::uint8_t> cipher, const Key& key,
                                                            const Iv& iv) {
    // Padded output is whole blocks and at least one, so other lengths are refused before the
    // call.
    if (cipher.empty() || cipher.size() % BlockSize != 0 || cipher.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    // The plain text is never longer than the cipher text, so this size is enough; it is cut to
    // the written length below.
    std::vector<std::uint8_t> plain(cipher.size());
    const int written =
        skarn_aes256cbc_decrypt(key.data(), iv.data(), cipher.data(), static_cast<int>(cipher.size()), plain.data());
    if (written < 0) return std::nullopt;
    plain.resize(static_cast<std::size_t>(written));
    return plain;
}

} // namespace Platform
