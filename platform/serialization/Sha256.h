#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace Platform {

// SHA-256 (FIPS 180-4) over OpenSSL, and the two things a holder of secrets needs beside it: random bytes
// from the operating system's generator and a compare whose time does not depend on where inputs differ.
class Sha256 {
public:
    static constexpr std::size_t Length = 32;
    using Digest = std::array<std::uint8_t, Length>;

    // False (out unspecified) if OpenSSL fails.
    static bool Compute(std::string_view data, Digest& out);

    // Fills out with cryptographically strong random bytes; false when the generator cannot give them.
    static bool RandomBytes(std::span<std::uint8_t> out);

    // Whether a and b hold the same bytes; the time depends on their lengths only.
    static bool Equal(std::string_view a, std::string_view b);
};

} // namespace Platform
