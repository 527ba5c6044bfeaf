/*
 * Writes single JSON values at the end of a caller's string. Valid text is escaped byte by byte in
 * place and integers and doubles are formatted in stack buffers, while invalid UTF-8 takes a
 * detour through the library's dump. Commas, keys and brackets are left to the caller.
 */
#include "platform/serialization/JsonWriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/serialization/Utf16.h"

namespace Platform {

void JsonWriter::AppendString(std::string& out, std::string_view text) {
    // Checking the whole text first lets the loop below copy the bytes of multi-byte characters
    // unchanged.
    if (!Utf16::IsValidUtf8(text)) {
        // Rare (the stores warn about such values when they are set): the library's replacement rules.
        out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                // Where char is signed, bytes from 0x80 up are negative and would pass the test
                // for control characters without this cast.
                const auto byte = static_cast<unsigned char>(c);
                if (byte < 0x20) {
                    constexpr char Hex[] = "0123456789abcdef";
                    const char escaped[6] = {'\\', 'u', '0', '0', Hex[byte >> 4], Hex[byte & 0xF]};
                    out.append(escaped, sizeof escaped);
                } else {
                    out += c;
                }
            }
        }
    }
    out += '"';
}

namespace {
template <class Integer>
void AppendDecimal(std::string& out, Integer value) {
    // The longest 64-bit values take 20 characters, sign included, so to_chars cannot run out of
    // room and its error code is not read.
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), static_cast<std::size_t>(result.ptr - digits.data()));
}
} // namespace

void JsonWriter::AppendInteger(std::string& out, std::int64_t value) { AppendDecimal(out, value); }

void JsonWriter::AppendUnsigned(std::string& out, std::uint64_t value) { AppendDecimal(out, value); }

void JsonWriter::AppendNumber(std::string& out, double value) {
    // JSON has no notation for NaN or infinity.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The library's own shortest round-trip formatting, so that the text is the one dump writes.
    std::array<char, 64> text{};
    // Gives "0.1" for 0.1 and "3.0" for 3. The function belongs to the library's internal
    // namespace, so check it when upgrading. It writes no terminator; the length comes from the
    // returned end.
    const char* end = nlohmann::detail::to_chars(text.data(), text.data() + text.size(), value);
    out.append(text.data(), static_cast<std::size_t>(end - text.data()));
}

void JsonWriter::AppendBool(std::string& out, bool value) { out += value ? "true" : "false"; }

} // namespace Platform
