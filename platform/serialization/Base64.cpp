#include "platform/serialization/Base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>

namespace Platform {
namespace {

bool IsAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    Encode(bytes, out);
    return out;
}

void Base64::Encode(std::span<const std::uint8_t> bytes, std::string& out) {
    // EVP_EncodeBlock takes an int length: encode in slices of a multiple of 3 bytes, straight into the
    // result (it writes a NUL after each slice, which the next slice or the final resize drops).
    constexpr std::size_t Slice = 3 * (1u << 20);
    const std::size_t length = (bytes.size() + 2) / 3 * 4;
    out.assign(length + 1, '\0');
    std::size_t at = 0;
    for (std::size_t offset = 0; offset < bytes.size(); offset += Slice) {
        const std::size_t n = std::min(Slice, bytes.size() - offset);
        const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + at), bytes.data() + offset,
                                            static_cast<int>(n));
        at += static_cast<std::size_t>(written);
    }
    out.resize(at);
}

std::optional<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0 || text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    if (text.empty()) return std::vector<std::uint8_t>{};
    std::size_t padding = 0;
    if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (!IsAlphabet(text[i])) return std::nullopt;
    }
    // EVP_DecodeBlock writes 3 bytes per 4 characters, counting "=" padding as zero bytes.
    std::vector<std::uint8_t> out(text.size() / 4 * 3);
    const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0 || static_cast<std::size_t>(written) != out.size()) return std::nullopt;
    out.resize(out.size() - padding);
    return out;
}

} // namespace Platform
