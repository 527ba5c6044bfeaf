/*
 * Folds input into a running hash one byte at a time, xor first and multiply second, wrapping
 * modulo 2^64.
 */
#include "platform/core/Fnv1a.h"

namespace Platform {

std::uint64_t Fnv1a::Add(std::uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) {
        // Where char is signed, a negative one would otherwise sign-extend into the upper 56 bits.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= Prime;
    }
    return hash;
}

std::uint64_t Fnv1a::AddWord(std::uint64_t hash, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        hash ^= (value >> (8 * i)) & 0xffu;
        hash *= Prime;
    }
    return hash;
}

} // namespace Platform
