#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Server {

// Players' bearer tokens: 256 random bits from the system's generator, written as "skt_" and 64 hex
// digits. Only their SHA-256 is stored; a token is never logged.
class Tokens {
public:
    // A fresh token; empty when the generator fails (the caller answers 500).
    static std::string NewToken();
    // The 32 raw bytes the store keeps for a token.
    static std::string Hash(std::string_view token);
    // The token an Authorization header carries ("Bearer TOKEN"), when it is well formed.
    static std::optional<std::string> FromAuthorization(std::string_view header);
    // SHA-256 of bytes as 64 lower-case hex digits (recordings' hashes in answers and logs).
    static std::string HexOf(std::string_view rawBytes);
};

} // namespace Server
