#pragma once
#include <cstdint>
#include <string_view>

namespace Platform {

// FNV-1a, 64 bits: the content's identity and a recording's checksum (over bytes), and the state hash
// of a session (over values, each as its 8 bytes, low byte first). Not a cryptographic hash.
class Fnv1a {
public:
    static constexpr std::uint64_t Offset = 14695981039346656037ull;
    static constexpr std::uint64_t Prime = 1099511628211ull;

    // hash continued over bytes.
    static std::uint64_t Add(std::uint64_t hash, std::string_view bytes);
    // hash continued over the 8 bytes of value, low byte first.
    static std::uint64_t AddWord(std::uint64_t hash, std::uint64_t value);
};

} // namespace Platform
