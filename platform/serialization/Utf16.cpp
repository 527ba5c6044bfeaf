/*
 * Converts between UTF-8 text and UTF-16LE bytes. ReadCodePoint is the one strict UTF-8 reader,
 * shared by EncodeLE and IsValidUtf8, so text that IsValidUtf8 accepts is encoded without
 * replacements. Bad input is treated differently by direction: encoding puts in U+FFFD and goes
 * on, while decoding gives up without a result.
 */
#include "platform/serialization/Utf16.h"

namespace Platform {
namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// Reads one code point of UTF-8 at text[i]; returns its length in bytes, or 0 when the bytes there are
// not a well-formed sequence.
std::size_t ReadCodePoint(std::string_view text, std::size_t i, char32_t& out) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // 0xC0 and 0xC1 are left out, since they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // no overlong forms
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed; the test also keeps the reads
    // below inside the view.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        if (k == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return 0;
        // For E2 82 AC the value goes from 0x02 to 0x82 to 0x20AC.
        value = (value << 6) | (b & 0x3F);
    }
    out = value;
    return length;
}

// Low byte first, whatever the byte order of the host.
void PushUnit(std::vector<std::uint8_t>& out, char16_t unit) {
    out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
}

// Checks nothing itself: DecodeLE passes no surrogates and nothing above 0x10FFFF, so four bytes
// are enough.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::vector<std::uint8_t> Utf16::EncodeLE(std::string_view utf8) {
    std::vector<std::uint8_t> out;
    // An upper bound: one input byte makes at most one unit, and a four-byte sequence makes two.
    out.reserve(utf8.size() * 2);
    EncodeLE(utf8, out);
    return out;
}

void Utf16::EncodeLE(std::string_view utf8, std::vector<std::uint8_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        std::size_t length = ReadCodePoint(utf8, i, cp);
        if (length == 0) {
            cp = ReplacementCharacter;
            // Stepping over a single byte lets reading resume at the next one: E2 82 41 gives
            // U+FFFD twice, then A.
            length = 1;
        }
        i += length;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
            const char32_t v = cp - 0x10000;
            PushUnit(out, static_cast<char16_t>(0xD800 + (v >> 10)));
            PushUnit(out, static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            PushUnit(out, static_cast<char16_t>(cp));
        }
    }
}

std::optional<std::string> Utf16::DecodeLE(std::span<const std::uint8_t> bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::string out;
    // Exact for ASCII; other text grows the string.
    out.reserve(bytes.size() / 2);
    const std::size_t units = bytes.size() / 2;
    const auto unitAt = [&](std::size_t k) {
        return static_cast<char16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
    };
    for (std::size_t k = 0; k < units; ++k) {
        const char16_t unit = unitAt(k);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (k + 1 >= units) return std::nullopt;
            const char16_t next = unitAt(k + 1);
            if (next < 0xDC00 || next > 0xDFFF) return std::nullopt;
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (next - 0xDC00));
            ++k;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return std::nullopt;
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

bool Utf16::IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t length = ReadCodePoint(text, i, cp);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

} // namespace Platform
