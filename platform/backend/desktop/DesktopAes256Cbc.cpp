/*
 * Encrypts and decrypts whole buffers with AES-256-CBC through OpenSSL. The public methods go
 * through Run, which makes a cipher context for each call, so calls share no state. The forms
 * returning an optional give nullopt on failure, while the bool form of Encrypt fills a vector the
 * caller owns and can reuse.
 */
#include "platform/serialization/Aes256Cbc.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace Platform {
namespace {

constexpr std::size_t BlockSize = 16;

struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

bool Run(bool encrypt, std::span<const std::uint8_t> input, const Aes256Cbc::Key& key, const Aes256Cbc::Iv& iv,
         std::vector<std::uint8_t>& out) {
    // OpenSSL takes the length as an int, and the padding can add up to one block to it.
    if (input.size() > static_cast<std::size_t>(INT_MAX) - BlockSize) return false;
    Context context(EVP_CIPHER_CTX_new());
    if (!context) return false;
    const int ok = encrypt ? EVP_EncryptInit_ex2(context.get(), EVP_aes_256_cbc(), key.data(), iv.data(), nullptr)
                           : EVP_DecryptInit_ex2(context.get(), EVP_aes_256_cbc(), key.data(), iv.data(), nullptr);
    if (ok != 1) return false;
    EVP_CIPHER_CTX_set_padding(context.get(), 1);  // PKCS#7 (the default; stated for the reader)

    // One block beyond the input is enough room in both directions. For 20 plain bytes this makes
    // 36, of which 32 get written, and the last resize cuts the vector to that. After a failure in
    // between, the vector keeps the larger size and holds no usable result.
    out.resize(input.size() + BlockSize);
    int written = 0;
    int last = 0;
    if (encrypt) {
        if (EVP_EncryptUpdate(context.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
            return false;
        if (EVP_EncryptFinal_ex(context.get(), out.data() + written, &last) != 1) return false;
    } else {
        if (EVP_DecryptUpdate(context.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
            return false;
        // Fails on bad padding and on an input that is not a whole number of blocks.
        if (EVP_DecryptFinal_ex(context.get(), out.data() + written, &last) != 1) return false;
    }
    out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(last));
    return true;
}

} // namespace

std::optional<std::vector<std::uint8_t>> Aes256Cbc::Encrypt(std::span<const std::uint8_t> plain, const Key& key,
                                                            const Iv& iv) {
    std::vector<std::uint8_t> cipher;
    if (!Run(true, plain, key, iv, cipher)) return std::nullopt;
    return cipher;
}

bool Aes256Cbc::Encrypt(std::span<const std::uint8_t> plain, const Key& key, const Iv& iv,
                        std::vector<std::uint8_t>& cipher) {
    return Run(true, plain, key, iv, cipher);
}

std::optional<std::vector<std::uint8_t>> Aes256Cbc::Decrypt(std::span<const std::uint8_t> cipher, const Key& key,
                                                            const Iv& iv) {
    // Padding is always added, so even an empty plain text encrypts to one block of 16 bytes. An
    // empty or uneven input therefore cannot be a whole cipher text.
    if (cipher.empty() || cipher.size() % BlockSize != 0) return std::nullopt;
    std::vector<std::uint8_t> plain;
    if (!Run(false, cipher, key, iv, plain)) return std::nullopt;
    return plain;
}

} // namespace Platform
