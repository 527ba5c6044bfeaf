/*
 * Derives key bytes from a password with PBKDF2 over HMAC-SHA1, using OpenSSL. The form that
 * returns a vector allocates it and passes it to the span form, which checks the inputs and takes
 * the output length from the span.
 */
#include "platform/serialization/Pbkdf2.h"

#include <openssl/evp.h>

#include <climits>

namespace Platform {

std::optional<std::vector<std::uint8_t>> Pbkdf2::DeriveHmacSha1(std::string_view password,
                                                                std::span<const std::uint8_t> salt,
                                                                int iterations, std::size_t length) {
    // Checked before the allocation, so that an unusable length costs no memory.
    if (length == 0 || length > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    std::vector<std::uint8_t> out(length);
    if (!DeriveHmacSha1(password, salt, iterations, std::span<std::uint8_t>(out))) return std::nullopt;
    return out;
}

bool Pbkdf2::DeriveHmacSha1(std::string_view password, std::span<const std::uint8_t> salt, int iterations,
                            std::span<std::uint8_t> out) {
    // OpenSSL takes these lengths as int, so larger sizes must be refused before the casts below.
    // An empty password or salt is allowed, an empty output is not.
    if (iterations < 1 || out.empty() || out.size() > static_cast<std::size_t>(INT_MAX) ||
        password.size() > static_cast<std::size_t>(INT_MAX) || salt.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    // An empty password or salt is passed as a valid pointer with length 0.
    static const unsigned char empty = 0;
    const char* passwordData = password.empty() ? reinterpret_cast<const char*>(&empty) : password.data();
    const unsigned char* saltData = salt.empty() ? &empty : salt.data();
    return PKCS5_PBKDF2_HMAC(passwordData, static_cast<int>(password.size()), saltData, static_cast<int>(salt.size()),
                             iterations, EVP_sha1(), static_cast<int>(out.size()), out.data()) == 1;
}

} // namespace Platform
