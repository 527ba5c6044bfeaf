#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// Standard Base64 (alphabet with "+" and "/", "=" padding, no line breaks), in plain C++
// so that every platform encodes the stored record alike.
class Base64 {
public:
    static std::string Encode(std::span<const std::uint8_t> bytes);
    // The same into out (replaced); allocates nothing when out has room for the text and one byte more.
    static void Encode(std::span<const std::uint8_t> bytes, std::string& out);

    // The bytes of text, or nothing when text is not Base64: a length that is not a multiple of 4, a
    // character outside the alphabet (whitespace included), or "=" anywhere but in the last two places.
    // The empty text decodes to no bytes.
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};

} // namespace Platform
