// The browser's cipher calls: noble's reviewed AES, PBKDF2 and HMAC (js/SkarnCrypto.entry.js), reached
// through js/library_skarn_crypto.js.
#include "platform/serialization/CryptoPrimitives.h"

extern "C" {
// Pointers and lengths go to the script as they are, and the output pointers carry no capacity, so
// the caller must size each buffer for the result.
int skarn_aes256cbc_encrypt(const std::uint8_t* key, const std::uint8_t* iv, const std::uint8_t* plain, int plainLength,
                            std::uint8_t* out);
int skarn_aes256cbc_decrypt(const std::uint8_t* key, const std::uint8_t* iv, const std::uint8_t* cipher,
                            int cipherLength, std::uint8_t* out);
int skarn_pbkdf2_hmac_sha1(const char* password, int passwordLength, const std::uint8_t* salt, int saltLength,
                           int iterations, std::uint8_t* out, int outLength);
int skarn_hmac_sha256(const std::uint8_t* key, int keyLength, const std::uint8_t* data, int dataLength,
                      std::uint8_t* out);
}

namespace Platform {

// AES-256 in CBC mode takes a 32-byte key and a 16-byte IV. Neither length is passed, so the
// caller must supply exactly these.
int CryptoPrimitives::Aes256CbcEncrypt(const std::uint8_t* key, const std::uint8_t* iv, const std::uint8_t* plain,
                                       int plainLength, std::uint8_t* out) {
    // The script's int goes back unchanged, unlike in the two bool methods below, so its meaning
    // has to stay the same on both sides.
    return skarn_aes256cbc_encrypt(key, iv, plain, plainLength, out);
}

int CryptoPrimitives::Aes256CbcDecrypt(const std::uint8_t* key, const std::uint8_t* iv, const std::uint8_t* cipher,
                                       int cipherLength, std::uint8_t* out) {
    return skarn_aes256cbc_decrypt(key, iv, cipher, cipherLength, out);
}

bool CryptoPrimitives::Pbkdf2HmacSha1(const char* password, int passwordLength, const std::uint8_t* salt,
                                      int saltLength, int iterations, std::uint8_t* out, int outLength) {
    // The script answers 0 for success, which becomes true here; a nonzero answer becomes false.
    return skarn_pbkdf2_hmac_sha1(password, passwordLength, salt, saltLength, iterations, out, outLength) == 0;
}

bool CryptoPrimitives::HmacSha256(const std::uint8_t* key, int keyLength, const std::uint8_t* data, int dataLength,
                                  std::uint8_t* out) {
    // An HMAC-SHA256 tag is 32 bytes, and out must have room for them since no output length is
    // given.
    return skarn_hmac_sha256(key, keyLength, data, dataLength, out) == 0;
}

} // namespace Platform
