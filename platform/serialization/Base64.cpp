/*
 * Converts bytes to Base64 text and back by regrouping 24 bits at a time, as three bytes or four
 * 6-bit characters. Encoding sizes its output up front and writes by index; decoding checks each
 * character as it goes and gives up at the first bad one.
 */
#include "platform/serialization/Base64.h"

namespace Platform {
namespace {

// Indexed by 6-bit value; ValueOf is its inverse, so the two must change together.
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of an alphabet character, or -1.
int ValueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    Encode(bytes, out);
    return out;
}

void Base64::Encode(std::span<const std::uint8_t> bytes, std::string& out) {
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.resize((bytes.size() + 2) / 3 * 4);
    std::size_t at = 0;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // "Man" is 0x4D616E, which splits into 19, 22, 5, 46 and so "TWFu".
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out[at++] = Alphabet[(group >> 18) & 63];
        out[at++] = Alphabet[(group >> 12) & 63];
        out[at++] = Alphabet[(group >> 6) & 63];
        out[at++] = Alphabet[group & 63];
    }
    if (const std::size_t left = bytes.size() - i; left > 0) {
        // One or two bytes are left; the missing ones count as zero bits. "Ma" gives "TWE=" and
        // "M" gives "TQ==".
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (left == 2 ? std::uint32_t{bytes[i + 1]} << 8 : 0u);
        out[at++] = Alphabet[(group >> 18) & 63];
        out[at++] = Alphabet[(group >> 12) & 63];
        out[at++] = left == 2 ? Alphabet[(group >> 6) & 63] : '=';
        out[at++] = '=';
    }
}

std::optional<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    if (text.empty()) return std::vector<std::uint8_t>{};
    std::size_t padding = 0;
    // The text has at least 4 characters here, so looking at the last but one is in range.
    if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3 - padding);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            int value = ValueOf(c);
            // "=" only as the padding at the very end.
            if (value < 0) {
                // With one "=" only k = 3 may hold it, with two k = 2 and 3. "T===" thus fails at
                // k = 1, since padding is at most 2.
                if (!(last && c == '=' && k >= 4 - padding)) return std::nullopt;
                value = 0;
            }
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        // The last group drops one byte per "=": "TWE=" yields 2 bytes, "TQ==" yields 1.
        if (!last || padding < 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
        if (!last || padding < 1) out.push_back(static_cast<std::uint8_t>(group));
    }
    return out;
}

} // namespace Platform
