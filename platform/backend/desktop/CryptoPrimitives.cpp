// The desktop's cipher calls: OpenSSL's libcrypto.
#include "platform/serialization/CryptoPrimitives.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>

namespace Platform {
namespace {

// Lets unique_ptr release the context through OpenSSL's own free function, so each early return in
// RunAes gives it back.
struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

// Returns the number of bytes written to out, or -1 on failure. No lengths are passed for key, iv
// or out: the cipher reads 32 and 16 bytes through the first two, and out must have room for the
// padding, which adds 1 to 16 bytes when encrypting (15 bytes become 16, 16 become 32). After a
// failure out may already hold some bytes from the update call.
int RunAes(bool encrypt, const std::uint8_t* key, const std::uint8_t* iv, const std::uint8_t* input, int length,
           std::uint8_t* out) {
    Context context(EVP_CIPHER_CTX_new());
    if (!context) return -1;
    const int ok = encrypt ? EVP_EncryptInit_ex2(context.get(), EVP_aes_256_cbc(), key, iv, nullptr)
                           : EVP_DecryptInit_ex2(context.get(), EVP_aes_256_cbc(), key, iv, nullptr);
    if (ok != 1) return -1;
    EVP_CIPHER_CTX_set_padding(context.get(), 1);  // PKCS#7 (the default; stated for the reader)
    int written = 0;
    int last = 0;
    if (encrypt) {
        if (EVP_EncryptUpdate(context.get(), out, &written, input, length) != 1) return -1;
        // Update writes only whole blocks and Final adds the padded rest behind them. For 20 input
        // bytes that is 16 and then 16 more, 32 in total.
        if (EVP_EncryptFinal_ex(context.get(), out + written, &last) != 1) return -1;
    } else {
        if (EVP_DecryptUpdate(context.get(), out, &written, input, length) != 1) return -1;
        // Fails on bad padding.
        if (EVP_DecryptFinal_ex(context.get(), out + written, &last) != 1) return -1;
    }
    return written + last;
}

} // namespace

int CryptoPrimitives::Aes256CbcEncrypt(const std::uint8_t* key, const std::uint8_t* iv, const std::uint8_t* plain,
                                       int plainLength, std::uint8_t* out) {
    return RunAes(true, key, iv, plain, plainLength, out);
}

int CryptoPrimitives::Aes256CbcDecrypt(const std::uint8_t* key, const std::uint8_t* iv, const std::uint8_t* cipher,
                                       int cipherLength, std::uint8_t* out) {
    return RunAes(false, key, iv, cipher, cipherLength, out);
}

bool CryptoPrimitives::Pbkdf2HmacSha1(const char* password, int passwordLength, const std::uint8_t* salt,
                                      int saltLength, int iterations, std::uint8_t* out, int outLength) {
    return PKCS5_PBKDF2_HMAC(password, passwordLength, salt, saltLength, iterations, EVP_sha1(), outLength, out) == 1;
}

bool CryptoPrimitives::HmacSha256(const std::uint8_t* key, int keyLength, const std::uint8_t* data, int dataLength,
                                  std::uint8_t* out) {
    unsigned int written = 0;
    if (HMAC(EVP_sha256(), key, keyLength, data, static_cast<std::size_t>(dataLength), out, &written) == nullptr) {
        return false;
    }
    // A SHA-256 digest has 32 bytes, and out must have room for them.
    return written == 32;
}

} // namespace Platform
