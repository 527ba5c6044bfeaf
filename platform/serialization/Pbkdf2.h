#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Platform {

// PBKDF2 with HMAC-SHA1 (RFC 2898), over this platform's cipher (CryptoPrimitives).
class Pbkdf2 {
public:
    // The first length bytes of the derived stream for password (its bytes as given, UTF-8 for text) and salt, or
    // nothing if the cipher fails, iterations is below 1, length is 0 or any length exceeds INT_MAX. Taking n
    // bytes and then m more from one derivation object is the same as taking n + m bytes here and splitting them.
    static std::optional<std::vector<std::uint8_t>> DeriveHmacSha1(std::string_view password,
                                                                  std::span<const std::uint8_t> salt,
                                                                  int iterations, std::size_t length);
    // The first out.size() bytes of the stream into out; false (out unspecified) on the same failures.
    static bool DeriveHmacSha1(std::string_view password, std::span<const std::uint8_t> salt, int iterations,
                               std::span<std::uint8_t> out);
};

} // namespace Platform
