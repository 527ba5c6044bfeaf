#pragma once
#include <cstdint>

namespace Platform {

// This platform's cipher calls, under Aes256Cbc, Pbkdf2 and HmacSha256: OpenSSL on the desktop
// (backend/desktop/CryptoPrimitives.cpp), noble's reviewed JavaScript in the browser
// (backend/web/CryptoPrimitives.cpp). Those classes check every argument before they call: lengths are
// within an int, no pointer is null (an empty input comes as a valid pointer and length 0), and out has the
// room stated. Nothing here allocates on the C++ heap.
class CryptoPrimitives {
public:
    static constexpr int AesBlockSize = 16;

    // AES-256-CBC with PKCS#7 padding. Encrypt writes the padded ciphertext into out (room for
    // plainLength + AesBlockSize bytes) and returns its length; Decrypt takes a whole number of blocks (at
    // least one), writes the plaintext into out (the same room) with the padding checked and stripped and
    // returns its length. -1 when the call fails (bad padding included).
    static int Aes256CbcEncrypt(const std::uint8_t* key, const std::uint8_t* iv, const std::uint8_t* plain,
                                int plainLength, std::uint8_t* out);
    static int Aes256CbcDecrypt(const std::uint8_t* key, const std::uint8_t* iv, const std::uint8_t* cipher,
                                int cipherLength, std::uint8_t* out);

    // PBKDF2-HMAC-SHA1: the first outLength (at least 1) bytes of the stream into out; false when the call
    // fails. iterations is at least 1.
    static bool Pbkdf2HmacSha1(const char* password, int passwordLength, const std::uint8_t* salt, int saltLength,
                               int iterations, std::uint8_t* out, int outLength);

    // HMAC-SHA256 of data under key: the 32 bytes into out; false when the call fails.
    static bool HmacSha256(const std::uint8_t* key, int keyLength, const std::uint8_t* data, int dataLength,
                           std::uint8_t* out);
};

} // namespace Platform
