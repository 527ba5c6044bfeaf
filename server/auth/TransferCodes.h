#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Server {

// The short-lived codes that move an account to another device: ten characters of an alphabet without
// the look-alikes (no 0/O, 1/I/L, no U/V pair kept apart only by a curve), about 49 random bits, shown as
// two groups of five ("7KQ3M-XW9PD"). A code is typed by a person, so its reading forgives case, spaces
// and dashes. Only its SHA-256 is stored, never the code.
class TransferCodes {
public:
    static constexpr std::size_t Length = 10;
    static constexpr std::string_view Alphabet = "23456789ABCDEFGHJKMNPQRSTWXYZ";

    // A fresh code in its canonical form (upper case, no dash); empty when the generator fails.
    static std::string NewCode();
    // The canonical form of a typed code, or empty when it cannot be one (wrong length or characters).
    static std::optional<std::string> Canonical(std::string_view typed);
    // "ABCDEFGHJK" -> "ABCDE-FGHJK", as the player reads it.
    static std::string Display(std::string_view canonical);
};

} // namespace Server
