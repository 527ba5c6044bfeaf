#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// UTF-8 text <-> UTF-16 little-endian bytes (two bytes per code unit, no byte-order mark).
class Utf16 {
public:
    // The UTF-16LE bytes of utf8. A byte sequence that is not valid UTF-8 becomes U+FFFD (one per
    // offending byte), as the .NET encoder does; valid text round-trips exactly.
    static std::vector<std::uint8_t> EncodeLE(std::string_view utf8);
    // The same into out (replaced); allocates nothing when out has room for two bytes per byte of utf8.
    static void EncodeLE(std::string_view utf8, std::vector<std::uint8_t>& out);

    // The UTF-8 text of UTF-16LE bytes, or nothing when the bytes are not UTF-16LE text (an odd number
    // of bytes, or a surrogate without its partner).
    static std::optional<std::string> DecodeLE(std::span<const std::uint8_t> bytes);

    // Whether text is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
    static bool IsValidUtf8(std::string_view text);
};

} // namespace Platform
