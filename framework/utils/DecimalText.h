#pragma once
#include <optional>
#include <string_view>

namespace Velk::Utils {

// Reads a plain decimal integer that fits an int: white space around it allowed, one optional sign, then
// digits only (no group separators, no fraction, no exponent). nullopt for anything else.
std::optional<int> ParseDecimalInt(std::string_view text);

} // namespace Velk::Utils
