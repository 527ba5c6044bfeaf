#pragma once
#include <string>
#include <string_view>

namespace Server {

// Players' display names: valid UTF-8 of 1 to MaxCharacters characters, no control or bidirectional
// override characters, and at least one character that shows (not only spaces, zero-width or blank
// fillers). A name that passes is stored as given, never trimmed or folded.
class NameCheck {
public:
    static constexpr std::size_t MaxCharacters = 32;
    static constexpr std::size_t MaxBytes = 128;

    // Empty when the name is acceptable, else a sentence saying what is wrong.
    static std::string Problem(std::string_view name);
};

} // namespace Server
