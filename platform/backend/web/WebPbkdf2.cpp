// The browser build's PBKDF2-HMAC-SHA1: noble's reviewed implementation (js/SkarnCrypto.entry.js),
// reached through js/library_skarn_crypto.js. The same contract as the desktop's OpenSSL one.
#include <climits>

#include "platform/serialization/Pbkdf2.h"

// Derives key bytes from a password and a salt by handing pointers and int lengths to an external
// C function, which fills the caller's buffer and returns 0 on success. The overload that returns
// a vector only sizes the buffer; the span overload checks the rest and makes the call, so a
// failure there comes back as false and here as nullopt.
extern "C" int skarn_pbkdf2_hmac_sha1(const char* password, int passwordLength, const std::uint8_t* salt,
                                      int saltLength, int iterations, std::uint8_t* out, int outLength);

namespace Platform {

std::optional<std::vector<std::uint8_t>> Pbkdf2::DeriveHmacSha1(std::string_view password,
                                                                std::span<const std::uint8_t> salt,
                                                                int iterations, std::size_t length) {
    // Checked before the vector is made, so a length that the other overload would refuse costs no
    // allocation.
    if (length == 0 || length > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    std::vector<std::uint8_t> out(length);
    if (!DeriveHmacSha1(password, salt, iterations, std::span<std::uint8_t>(out))) return std::nullopt;
    return out;
}

bool Pbkdf2::DeriveHmacSha1(std::string_view password, std::span<const std::uint8_t> salt, int iterations,
                            std::span<std::uint8_t> out) {
    // The call takes int lengths, so each size is bounded before its cast. An empty password or
    // salt is let through; an empty output is not.
    if (iterations < 1 || out.empty() || out.size() > static_cast<std::size_t>(INT_MAX) ||
        password.size() > static_cast<std::size_t>(INT_MAX) || salt.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    return skarn_pbkdf2_hmac_sha1(password.data(), static_cast<int>(password.size()), salt.data(),
                                  static_cast<int>(salt.size()), iterations, out.data(),
                                  static_cast<int>(out.size())) == 0;
}

} // namespace Platform
