#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace Platform {

// UTF-8 for UI strings: the text of a Text element is UTF-8, icons are code points of the icon font.
class Utf8 {
public:
    // The code point starting at text[at]; at moves past it. A malformed sequence reads as U+FFFD and
    // consumes one byte, so any byte string can be laid out.
    static char32_t Next(std::string_view text, std::size_t& at);
    // Writes the encoding of codePoint to out (room for 4 bytes); returns the number of bytes.
    static std::size_t Encode(char32_t codePoint, char* out);
    static std::string FromCodePoint(char32_t codePoint);
};

} // namespace Platform
