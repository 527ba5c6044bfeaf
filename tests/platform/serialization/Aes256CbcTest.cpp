/*
 * Checks AES-256-CBC encryption and decryption with PKCS#7 padding against a published vector, by
 * round trips and with damaged input. The key, IV and vector are decoded from hex once at
 * namespace scope and shared by the tests. Both calls return an optional, so a failure shows as an
 * empty result rather than as wrong bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/serialization/Aes256Cbc.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads two digits per byte; a leftover odd digit is dropped, and a pair such as "zz" makes
// std::stoi throw.
Bytes FromHex(std::string_view hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// The text must not decode to more bytes than A holds; a shorter one leaves zeros at the end.
template <class A>
A ArrayFromHex(std::string_view hex) {
    const Bytes bytes = FromHex(hex);
    A out{};
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

// NIST SP 800-38A, F.2.5 CBC-AES256.Encrypt.
const auto NistKey =
    ArrayFromHex<Platform::Aes256Cbc::Key>("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const auto NistIv = ArrayFromHex<Platform::Aes256Cbc::Iv>("000102030405060708090a0b0c0d0e0f");
const Bytes NistPlain = FromHex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52ef"
    "f69f2445df4f9b17ad2b417be66c3710");
const Bytes NistCipher = FromHex(
    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d39f23369a9d9bacfa530e26304231461"
    "b2eb05e2c39be9fcda6c19078c6a9d1b");

TEST(Aes256Cbc, NistVectorThenOneFullPaddingBlock) {
    const auto cipher = Platform::Aes256Cbc::Encrypt(NistPlain, NistKey, NistIv);
    ASSERT_TRUE(cipher.has_value());
    ASSERT_EQ(cipher->size(), NistPlain.size() + 16);  // PKCS#7 adds a whole block to a whole-block input
    // The published vector has no padding block, so only its four blocks, 64 bytes, are compared;
    // the fifth is covered by the decryption below.
    EXPECT_EQ(Bytes(cipher->begin(), cipher->begin() + 64), NistCipher);
    EXPECT_EQ(Platform::Aes256Cbc::Decrypt(*cipher, NistKey, NistIv), NistPlain);
}

TEST(Aes256Cbc, PaddedLengthsRoundTrip) {
    // The lengths lie on and around block edges: 15 bytes pad to 16, 16 and 17 both to 32, and
    // 1000 to 1008.
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 1000u}) {
        Bytes plain(length);
        for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 3);
        const auto cipher = Platform::Aes256Cbc::Encrypt(plain, NistKey, NistIv);
        ASSERT_TRUE(cipher.has_value());
        EXPECT_EQ(cipher->size(), (length / 16 + 1) * 16) << length;
        EXPECT_EQ(Platform::Aes256Cbc::Decrypt(*cipher, NistKey, NistIv), plain) << length;
    }
}

TEST(Aes256Cbc, DecryptReportsBadInputAsFailure) {
    // A whole block of input makes the second block pure padding, so a flip anywhere in the first
    // cipher block lands on a padding byte.
    const Bytes sixteen(16, 0x41);
    const Bytes cipher = *Platform::Aes256Cbc::Encrypt(sixteen, NistKey, NistIv);
    ASSERT_EQ(cipher.size(), 32u);  // second block is sixteen 0x10 bytes of padding

    // In CBC, flipping bits of block 0 flips the same bits of plaintext block 1: the padding byte.
    Bytes padTooLarge = cipher;
    padTooLarge[15] ^= 0x10 ^ 0x11;  // last byte 0x11 > 16
    Bytes padZero = cipher;
    padZero[15] ^= 0x10;  // last byte 0x00
    Bytes padInconsistent = cipher;
    // Byte 3 of block 0 maps to plaintext byte 19. The last byte still says 16, so only a check of
    // the other padding bytes catches this.
    padInconsistent[3] ^= 0x01;  // one padding byte 0x11 among 0x10s

    const std::vector<std::pair<const char*, Bytes>> bad = {
        {"empty", {}},
        {"not whole blocks", Bytes(cipher.begin(), cipher.begin() + 31)},
        {"padding byte above 16", padTooLarge},
        {"padding byte zero", padZero},
        {"padding bytes differ", padInconsistent},
    };
    for (const auto& [what, bytes] : bad) {
        EXPECT_FALSE(Platform::Aes256Cbc::Decrypt(bytes, NistKey, NistIv).has_value()) << what;
    }
}

} // namespace
