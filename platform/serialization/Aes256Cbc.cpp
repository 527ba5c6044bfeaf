#include "platform/serialization/Aes256Cbc.h"

#include <climits>

#include "platform/serialization/CryptoPrimitives.h"

namespace Platform {
namespace {

constexpr std::size_t BlockSize = CryptoPrimitives::AesBlockSize;
// Inputs up to this length leave room for the padding block within an int.
constexpr std::size_t MaxInput = static_cast<std::size_t>(INT_MAX) - BlockSize;

// An empty input is passed as a valid pointer with length 0.
const std::uint8_t* DataOrEmpty(std::span<const std::uint8_t> bytes) {
    static const std::uint8_t empty = 0;
    return bytes.empty() ? &empty : bytes.data();
}

} // namespace

std::optional<std::vector<std::uint8_t>> Aes256Cbc::Encrypt(std::span<const std::uint8_t> plain, const Key& key,
                                                            const Iv& iv) {
    std::vector<std::uint8_t> cipher;
    if (!Encrypt(plain, key, iv, cipher)) return std::nullopt;
    return cipher;
}

bool Aes256Cbc::Encrypt(std::span<const std::uint8_t> plain, const Key& key, const Iv& iv,
                        std::vector<std::uint8_t>& cipher) {
    if (plain.size() > MaxInput) return false;
    cipher.resize(plain.size() + BlockSize);
    const int written = CryptoPrimitives::Aes256CbcEncrypt(key.data(), iv.data(), DataOrEmpty(plain),
                                                           static_cast<int>(plain.size()), cipher.data());
    // PKCS#7 always adds 1 to 16 bytes: the ciphertext is the next whole block past the plaintext.
    if (written < 0 || static_cast<std::size_t>(written) != plain.size() / BlockSize * BlockSize + BlockSize) {
        return false;
    }
    cipher.resize(static_cast<std::size_t>(written));
    return true;
}

std::optional<std::vector<std::uint8_t>> Aes256Cbc::Decrypt(std::span<const std::uint8_t> cipher, const Key& key,
                                                            const Iv& iv) {
    if (cipher.empty() || cipher.size() % BlockSize != 0 || cipher.size() > MaxInput) return std::nullopt;
    std::vector<std::uint8_t> plain(cipher.size() + BlockSize);
    const int written = CryptoPrimitives::Aes256CbcDecrypt(key.data(), iv.data(), cipher.data(),
                                                           static_cast<int>(cipher.size()), plain.data());
    // The padding takes 1 to 16 bytes of the last block.
    if (written < 0 || static_cast<std::size_t>(written) >= cipher.size()) return std::nullopt;
    plain.resize(static_cast<std::size_t>(written));
    return plain;
}

} // namespace Platform
