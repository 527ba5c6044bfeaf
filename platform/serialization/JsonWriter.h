#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

// Appends JSON scalars to a text, exactly as nlohmann's dump writes them (UTF-8 kept as it is, invalid
// bytes replaced by U+FFFD), so that hand-written documents read and compare like dumped ones. Writing
// into a kept buffer allocates nothing once the buffer has room; text that is not valid UTF-8 is the one
// exception (it goes through the library's own replacement).
class JsonWriter {
public:
    // text as a quoted JSON string: '"', '\\' and control characters escaped.
    static void AppendString(std::string& out, std::string_view text);
    static void AppendInteger(std::string& out, std::int64_t value);
    static void AppendUnsigned(std::string& out, std::uint64_t value);
    // The shortest text that reads back as value ("1.0" for a whole number); "null" when not finite.
    static void AppendNumber(std::string& out, double value);
    static void AppendBool(std::string& out, bool value);
};

} // namespace Platform
