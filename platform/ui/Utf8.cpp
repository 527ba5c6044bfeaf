/*
 * Converts between UTF-8 bytes and code points, strictly when reading: Next accepts only complete,
 * shortest-form sequences for valid code points, and steps a single byte past anything else so
 * that a caller's loop always advances.
 */
#include "platform/ui/Utf8.h"

namespace Platform {

// Requires at < text.size(), as the lead byte is read unchecked.
char32_t Utf8::Next(std::string_view text, std::size_t& at) {
    constexpr char32_t Replacement = 0xFFFD;
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07u;
    } else {
        ++at;
        return Replacement;
    }
    // A sequence cut off by the end of the text: only its lead byte is consumed, and the bytes
    // after it are read afresh.
    if (at + length > text.size()) {
        ++at;
        return Replacement;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return Replacement;
        }
        value = (value << 6) | (next & 0x3Fu);
    }
    // Indexed by length, the least value that needs that many bytes. C0 80 decodes to 0, below
    // 0x80, so this overlong form is rejected, as are surrogates.
    constexpr char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++at;
        return Replacement;
    }
    at += length;
    return value;
}

// Writes no terminating zero, so callers need the returned length. For example, 0x20AC becomes E2
// 82 AC and returns 3.
std::size_t Utf8::Encode(char32_t codePoint, char* out) {
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

std::string Utf8::FromCodePoint(char32_t codePoint) {
    char buffer[4];
    return std::string(buffer, Encode(codePoint, buffer));
}

} // namespace Platform
