/*
 * Checks the limits of a PBKDF2 request and passes it to CryptoPrimitives, which does the
 * derivation; the overload returning a vector allocates the output and delegates to the one that
 * fills a span.
 */
#include "platform/serialization/Pbkdf2.h"

#include <climits>

#include "platform/serialization/CryptoPrimitives.h"

namespace Platform {

std::optional<std::vector<std::uint8_t>> Pbkdf2::DeriveHmacSha1(std::string_view password,
                                                                std::span<const std::uint8_t> salt,
                                                                int iterations, std::size_t length) {
    // Tested before the vector is made, so a length that must be refused never causes an
    // allocation.
    if (length == 0 || length > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    std::vector<std::uint8_t> out(length);
    if (!DeriveHmacSha1(password, salt, iterations, std::span<std::uint8_t>(out))) return std::nullopt;
    return out;
}

bool Pbkdf2::DeriveHmacSha1(std::string_view password, std::span<const std::uint8_t> salt, int iterations,
                            std::span<std::uint8_t> out) {
    // CryptoPrimitives takes its lengths as int, so a size above INT_MAX would change value in the
    // casts below.
    constexpr auto Max = static_cast<std::size_t>(INT_MAX);
    if (iterations < 1 || out.empty() || out.size() > Max || password.size() > Max || salt.size() > Max) return false;
    // An empty password or salt is passed as a valid pointer with length 0.
    static const std::uint8_t empty = 0;
    // The data pointer of an empty view may be null, hence the substitute address.
    const char* passwordData = password.empty() ? reinterpret_cast<const char*>(&empty) : password.data();
    const std::uint8_t* saltData = salt.empty() ? &empty : salt.data();
    return CryptoPrimitives::Pbkdf2HmacSha1(passwordData, static_cast<int>(password.size()), saltData,
                                            static_cast<int>(salt.size()), iterations, out.data(),
                                            static_cast<int>(out.size()));
}

} // namespace Platform
