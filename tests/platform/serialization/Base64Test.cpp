#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/serialization/Base64.h"

namespace {

std::vector<std::uint8_t> BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64, Rfc4648VectorsBothWaysWithPaddingCountedOut) {
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Platform::Base64::Encode(BytesOf(plain)), encoded);
        const auto decoded = Platform::Base64::Decode(encoded);
        ASSERT_TRUE(decoded.has_value()) << encoded;
        EXPECT_EQ(*decoded, BytesOf(plain)) << encoded;  // "=" are not decoded as zero bytes
    }
}

TEST(Base64, EveryByteValueAndLongInputWithoutLineBreaks) {
    std::vector<std::uint8_t> bytes;
    for (int round = 0; round < 8; ++round) {
        for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<std::uint8_t>(b ^ round));
    }
    const std::string encoded = Platform::Base64::Encode(bytes);
    EXPECT_EQ(encoded.size(), (bytes.size() + 2) / 3 * 4);
    EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(Platform::Base64::Decode(encoded), bytes);
    EXPECT_NE(encoded.find('+'), std::string::npos);
    EXPECT_NE(encoded.find('/'), std::string::npos);
}

TEST(Base64, RefusesTextThatIsNotBase64) {
    const std::vector<std::string> bad = {
        "Zg=",          // length not a multiple of 4
        "Zm9vY",        // idem
        "Zm9v\n",       // line break
        "Zm 9",         // space (spaces are turned back into "+" by the caller, not here)
        "Zm9!",         // outside the alphabet
        "Zm-_",         // URL-safe alphabet
        "=Zm9",         // padding first
        "Zm=v",         // padding in the middle
        "Z===",         // three padding characters
        "====",         // only padding
        "Zg==Zm9v",     // padding before more text
        "\xC3\xA9Zm9",  // non-ASCII
        std::string("Zm9\0", 4),
    };
    for (const std::string& text : bad) EXPECT_FALSE(Platform::Base64::Decode(text).has_value()) << text;
}

} // namespace
