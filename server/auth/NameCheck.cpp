#include "server/auth/NameCheck.h"

#include <cstdint>

namespace Server {

namespace {

// Decodes one UTF-8 character at text[i], advancing i; false on a malformed, overlong or surrogate form.
bool NextCodePoint(std::string_view text, std::size_t& i, char32_t& out) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    std::size_t length = 0;
    char32_t value = 0, least = 0;
    if (lead < 0x80) {
        out = lead;
        ++i;
        return true;
    } else if ((lead & 0xe0) == 0xc0) {
        length = 2, value = lead & 0x1f, least = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3, value = lead & 0x0f, least = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<std::uint8_t>(text[i + k]);
        if ((next & 0xc0) != 0x80) return false;
        value = (value << 6) | (next & 0x3f);
    }
    if (value < least || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return false;
    out = value;
    i += length;
    return true;
}

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) ||
           // bidirectional embeddings, overrides and isolates: they reorder the text around the name
           (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0x061c ||
           // line and paragraph separators, the byte-order mark used inside text, non-characters
           c == 0x2028 || c == 0x2029 || (c >= 0xfff9 && c <= 0xfffb) || (c & 0xfffe) == 0xfffe ||
           (c >= 0xfdd0 && c <= 0xfdef) || (c >= 0xe0000 && c <= 0xe007f);
}

// Characters that leave no mark: spaces, zero-width characters and the blank fillers of some scripts.
bool IsInvisible(char32_t c) {
    switch (c) {
    case 0x20: case 0xa0: case 0xad: case 0x34f: case 0x115f: case 0x1160: case 0x17b4: case 0x17b5:
    case 0x180e: case 0x2800: case 0x3000: case 0x3164: case 0xfeff: case 0xffa0:
        return true;
    default:
        return (c >= 0x2000 && c <= 0x200f) || (c >= 0x205f && c <= 0x206f) || (c >= 0xfe00 && c <= 0xfe0f) ||
               (c >= 0xe0100 && c <= 0xe01ef) || c == 0x202f || c == 0x1680;
    }
}

} // namespace

std::string NameCheck::Problem(std::string_view name) {
    if (name.empty()) return "the name is empty";
    if (name.size() > MaxBytes) return "the name is too long (at most " + std::to_string(MaxCharacters) + " characters)";
    std::size_t characters = 0;
    bool shows = false;
    for (std::size_t i = 0; i < name.size();) {
        char32_t c = 0;
        if (!NextCodePoint(name, i, c)) return "the name is not valid UTF-8 text";
        if (IsControl(c)) return "the name holds a control character";
        if (!IsInvisible(c)) shows = true;
        ++characters;
    }
    if (characters > MaxCharacters) {
        return "the name is too long (at most " + std::to_string(MaxCharacters) + " characters)";
    }
    if (!shows) return "the name has no visible character";
    return {};
}

} // namespace Server
