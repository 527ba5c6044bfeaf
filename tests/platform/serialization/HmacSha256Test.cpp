/*
 * Checks the platform's HMAC-SHA256 against known answers, then its sensitivity to single-bit
 * changes and its refusal of oversized input. Known answers are compared as lowercase hex, so a
 * mismatch prints readable text. Both forms of Compute are covered: the one that returns a digest,
 * and the one that fills an output argument and reports success as a bool. The tests share no
 * state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/serialization/HmacSha256.h"

namespace {

using Platform::HmacSha256;

// Writes the high four bits of each byte first, so 0xb0 becomes "b0": 0xb0 >> 4 is 11, digit 'b',
// and 0xb0 & 15 is 0.
std::string Hex(std::span<const std::uint8_t> bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

std::vector<std::uint8_t> BytesOf(std::string_view text) { return {text.begin(), text.end()}; }
std::vector<std::uint8_t> Repeated(std::uint8_t byte, std::size_t count) { return std::vector<std::uint8_t>(count, byte); }

struct KnownAnswer {
    const char* name;
    std::vector<std::uint8_t> key;
    std::vector<std::uint8_t> data;
    const char* expected;  // hex; a shorter one is a truncated output (the standard's case 5)
};

TEST(HmacSha256, Rfc4231Vectors) {
    std::vector<std::uint8_t> counting;
    // Runs from 1 to 0x19 inclusive, which gives a 25-byte key.
    for (std::uint8_t b = 0x01; b <= 0x19; ++b) counting.push_back(b);
    const std::vector<KnownAnswer> cases = {
        {"1", Repeated(0x0b, 20), BytesOf("Hi There"),
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"2 (short key)", BytesOf("Jefe"), BytesOf("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"3", Repeated(0xaa, 20), Repeated(0xdd, 50), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {"4", counting, Repeated(0xcd, 50), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {"5 (truncated to 128 bits)", Repeated(0x0c, 20), BytesOf("Test With Truncation"),
         "a3b6167473100ee06e0c796c2955552b"},
        {"6 (key longer than a block)", Repeated(0xaa, 131),
         BytesOf("Test Using Larger Than Block-Size Key - Hash Key First"),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"7 (key and data longer than a block)", Repeated(0xaa, 131),
         BytesOf("This is a test using a larger than block-size key and a larger than block-size data. The key needs "
                 "to be hashed before being used by the HMAC algorithm."),
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const KnownAnswer& c : cases) {
        SCOPED_TRACE(c.name);
        const HmacSha256::Digest digest = HmacSha256::Compute(c.key, c.data);
        const std::string expected = c.expected;
        // The computed hex is cut to the length of the expected text: the truncated case compares
        // 32 digits, or 16 bytes, and a 64-digit answer compares the whole digest.
        EXPECT_EQ(Hex(digest).substr(0, expected.size()), expected);
        HmacSha256::Digest into{};
        ASSERT_TRUE(HmacSha256::Compute(c.key, c.data, into));
        // The output form must agree in full with the returned digest, even in the case whose
        // known answer covers only a prefix.
        EXPECT_EQ(into, digest);
    }
}

TEST(HmacSha256, EveryFlippedBitOfTheDataOrTheKeyIsSeen) {
    const std::vector<std::uint8_t> key = BytesOf("a key of some length");
    const std::vector<std::uint8_t> data = BytesOf("{\"Gems\":30}");
    const HmacSha256::Digest original = HmacSha256::Compute(key, data);
    EXPECT_TRUE(HmacSha256::Equal(original, HmacSha256::Compute(key, data)));
    for (std::size_t bit = 0; bit < data.size() * 8; ++bit) {
        std::vector<std::uint8_t> flipped = data;
        // Bit 10, for example, lands in byte 1 with mask 1 << 2. Each pass starts from a fresh
        // copy, so exactly one bit differs from the original.
        flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        EXPECT_FALSE(HmacSha256::Equal(original, HmacSha256::Compute(key, flipped))) << "data bit " << bit;
    }
    for (std::size_t bit = 0; bit < key.size() * 8; ++bit) {
        std::vector<std::uint8_t> flipped = key;
        flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        EXPECT_FALSE(HmacSha256::Equal(original, HmacSha256::Compute(flipped, data))) << "key bit " << bit;
    }
    // Empty key and data are valid input with a digest of their own.
    const HmacSha256::Digest empty = HmacSha256::Compute({}, {});
    EXPECT_EQ(Hex(empty), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

// Both builds refuse what the other could not take: the browser's call counts bytes in an int. The spans
// are longer than their buffer, which is safe only because nothing past the check reads them.
TEST(HmacSha256, AKeyOrMessageLongerThanAnIntIsRefusedOnEveryPlatform) {
    const std::vector<std::uint8_t> small = BytesOf("small");
    // The cast comes before the addition because INT_MAX + 1 would overflow as an int; as a size_t
    // it is one more than an int can count.
    const std::size_t tooLong = static_cast<std::size_t>(INT_MAX) + 1;
    const std::span<const std::uint8_t> longSpan(small.data(), tooLong);
    HmacSha256::Digest out{};
    EXPECT_FALSE(HmacSha256::Compute(small, longSpan, out)) << "message";
    EXPECT_FALSE(HmacSha256::Compute(longSpan, small, out)) << "key";
    // This form has no flag to return, so a refusal shows up as a value-initialized digest. A
    // caller that must tell the two apart needs the bool form.
    EXPECT_EQ(HmacSha256::Compute(small, longSpan), HmacSha256::Digest{});
}

} // namespace
