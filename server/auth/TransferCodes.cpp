/*
 * Generates short codes and brings typed ones back to the same form. Display adds a dash that
 * Canonical skips, so a shown code can be typed back as it appears.
 */
#include "server/auth/TransferCodes.h"

#include <array>
#include <cstdint>

#include "platform/serialization/Sha256.h"

namespace Server {

std::string TransferCodes::NewCode() {
    // Rejection sampling keeps every character equally likely: bytes at or above the largest multiple of
    // the alphabet's size are drawn again.
    constexpr unsigned Size = static_cast<unsigned>(Alphabet.size());
    // For example, a 30-character alphabet would give 256 / 30 * 30 = 240, and bytes 240 to 255
    // would be redrawn.
    constexpr unsigned Limit = 256 / Size * Size;
    std::string code;
    while (code.size() < Length) {
        std::array<std::uint8_t, 32> bytes{};
        if (!Platform::Sha256::RandomBytes(bytes)) return {};
        for (std::uint8_t byte : bytes) {
            // Once the code is full, the rest of the batch is skipped.
            if (byte >= Limit || code.size() == Length) continue;
            code.push_back(Alphabet[byte % Size]);
        }
    }
    return code;
}

std::optional<std::string> TransferCodes::Canonical(std::string_view typed) {
    std::string code;
    for (char c : typed) {
        if (c == ' ' || c == '-' || c == '\t') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // Testing the length before appending refuses an overlong code instead of cutting it
        // short.
        if (Alphabet.find(c) == std::string_view::npos || code.size() == Length) return std::nullopt;
        code.push_back(c);
    }
    if (code.size() != Length) return std::nullopt;
    return code;
}

std::string TransferCodes::Display(std::string_view canonical) {
    const std::size_t half = canonical.size() / 2;
    return std::string(canonical.substr(0, half)) + "-" + std::string(canonical.substr(half));
}

} // namespace Server
