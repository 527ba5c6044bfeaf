/*
 * Checks PBKDF2 with HMAC-SHA1 against the RFC 6070 vectors and a result from the openssl command
 * line, then checks which parameters are refused. Derived bytes are compared as lower-case hex, so
 * a mismatch can be read against the reference text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/serialization/Pbkdf2.h"

namespace {

// Writes two digits per byte, high half first. For 0x0c, b >> 4 is 0 and b & 15 is 12, which gives
// "0c" with its leading zero kept.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

// Copies the view's whole range, so a NUL inside the text stays in the result.
std::vector<std::uint8_t> BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

struct Pbkdf2Case {
    // Password and salt are std::string because the last vector has a NUL inside both; its
    // explicit lengths 9 and 5 keep the bytes after it.
    std::string password;
    std::string salt;
    int iterations;
    // SHA-1 yields 20 bytes per block, so 25 takes one full block and 5 bytes of a second, while
    // 16 cuts the first block short.
    std::size_t length;
    const char* expected;
};

TEST(Pbkdf2, Rfc6070HmacSha1Vectors) {
    const std::vector<Pbkdf2Case> cases = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const Pbkdf2Case& c : cases) {
        const auto derived = Platform::Pbkdf2::DeriveHmacSha1(c.password, BytesOf(c.salt), c.iterations, c.length);
        ASSERT_TRUE(derived.has_value());
        EXPECT_EQ(Hex(*derived), c.expected) << c.password << " " << c.iterations;
    }
}

TEST(Pbkdf2, SaveCipherStreamMatchesOpensslKdfAndLongerStreamsExtendShorterOnes) {
    // openssl kdf -keylen 48 -kdfopt digest:SHA1 -kdfopt pass:Rk7Qm2XvT9bWc4NzL8hJp3FsD6gYa5Ue
    //   -kdfopt salt:Sk4rn-S4lt#13 -kdfopt iter:1000 PBKDF2
    const auto stream = Platform::Pbkdf2::DeriveHmacSha1("Rk7Qm2XvT9bWc4NzL8hJp3FsD6gYa5Ue", BytesOf("Sk4rn-S4lt#13"),
                                                         1000, 48);
    ASSERT_TRUE(stream.has_value());
    EXPECT_EQ(Hex(*stream),
              "111998855f5adcd062654fdbe36e8386dbc4831ea1828ff1c2dc97e850d50b4e"
              "bcd8d2947ccd783e4f7b766e60d3b5d3");
    // PBKDF2 blocks depend on their index, not on the requested length. The 48 bytes are blocks of
    // 20, 20 and 8, the 32 bytes are 20 and 12, so the shorter result must equal the start of the
    // longer one.
    const auto key = Platform::Pbkdf2::DeriveHmacSha1("Rk7Qm2XvT9bWc4NzL8hJp3FsD6gYa5Ue", BytesOf("Sk4rn-S4lt#13"),
                                                      1000, 32);
    EXPECT_EQ(*key, std::vector<std::uint8_t>(stream->begin(), stream->begin() + 32));
}

TEST(Pbkdf2, RefusesNonsenseParameters) {
    // Zero iterations or zero length gives no value, while an empty password with an empty salt is
    // still accepted.
    EXPECT_FALSE(Platform::Pbkdf2::DeriveHmacSha1("p", BytesOf("s"), 0, 20).has_value());
    EXPECT_FALSE(Platform::Pbkdf2::DeriveHmacSha1("p", BytesOf("s"), 1, 0).has_value());
    EXPECT_TRUE(Platform::Pbkdf2::DeriveHmacSha1("", {}, 1, 20).has_value());
}

} // namespace
