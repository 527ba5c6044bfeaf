/*
 * Makes bearer tokens, hashes them and extracts them from an Authorization header. NewToken and
 * FromAuthorization share Prefix and RandomBytes, so changing either constant changes what is
 * issued and what is accepted together. Failure shows as an empty string or nullopt, which callers
 * have to test for.
 */
#include "server/auth/Tokens.h"

#include <array>
#include <cstdint>

#include "platform/serialization/Sha256.h"

namespace Server {

namespace {
constexpr std::string_view Prefix = "skt_";
constexpr std::size_t RandomBytes = 32;
}

std::string Tokens::HexOf(std::string_view rawBytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(rawBytes.size() * 2);
    for (char c : rawBytes) {
        // The cast to unsigned matters: a negative char would shift to a negative index. Byte 0xaf
        // gives 'a' (10), then 'f' (15).
        const auto byte = static_cast<std::uint8_t>(c);
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 15]);
    }
    return hex;
}

std::string Tokens::NewToken() {
    std::array<std::uint8_t, RandomBytes> bytes{};
    if (!Platform::Sha256::RandomBytes(bytes)) return {};
    return std::string(Prefix) + HexOf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string Tokens::Hash(std::string_view token) {
    Platform::Sha256::Digest digest{};
    if (!Platform::Sha256::Compute(token, digest)) return {};
    return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

std::optional<std::string> Tokens::FromAuthorization(std::string_view header) {
    constexpr std::string_view Scheme = "Bearer ";
    // This guarantees that the loop below stays inside the header, and refuses a scheme with
    // nothing after it.
    if (header.size() <= Scheme.size()) return std::nullopt;
    for (std::size_t i = 0; i < Scheme.size(); ++i) {
        char a = header[i], b = Scheme[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return std::nullopt;
    }
    std::string_view token = header.substr(Scheme.size());
    while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
    while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
    // The exact length is 4 + 32 * 2 = 68 characters.
    if (token.size() != Prefix.size() + RandomBytes * 2 || token.substr(0, Prefix.size()) != Prefix) return std::nullopt;
    for (char c : token.substr(Prefix.size())) {
        // Upper-case hex is refused, not folded: HexOf writes lower case, and other letters would
        // hash differently.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    }
    return std::string(token);
}

} // namespace Server
