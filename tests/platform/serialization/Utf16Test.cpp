/*
 * Checks the conversion between UTF-8 and little-endian UTF-16 in both directions. A table of
 * valid texts must encode to exact bytes and decode back unchanged. Malformed input is treated
 * differently by direction: decoding refuses it as a whole, while encoding goes on and puts
 * replacement characters in its place.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/serialization/Utf16.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Utf16Case {
    const char* name;
    // A std::string, so that the "Nul" case can carry a zero byte in the middle.
    std::string utf8;
    Bytes utf16le;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const Utf16Case& c, std::ostream* os) { *os << c.name; }

class Utf16RoundTrip : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16RoundTrip, EncodesLittleEndianWithoutBomAndDecodesBack) {
    const Utf16Case& c = GetParam();
    EXPECT_EQ(Platform::Utf16::EncodeLE(c.utf8), c.utf16le);
    const auto back = Platform::Utf16::DecodeLE(c.utf16le);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.utf8);
    EXPECT_TRUE(Platform::Utf16::IsValidUtf8(c.utf8));
}

// The "Astral" bytes come from a surrogate pair: 0x1F600 - 0x10000 is 0xF600, its upper ten bits
// 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00. With the low byte first that is 3D D8
// 00 DE. The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf16RoundTrip,
    ::testing::Values(Utf16Case{"Empty", "", {}}, Utf16Case{"Ascii", "A{", {0x41, 0x00, 0x7B, 0x00}},
                      Utf16Case{"Latin1", "\xC3\xA9", {0xE9, 0x00}},                  // é
                      Utf16Case{"ThreeByte", "\xE2\x82\xAC", {0xAC, 0x20}},           // €
                      Utf16Case{"LastBmp", "\xEF\xBF\xBF", {0xFF, 0xFF}},             // U+FFFF
                      Utf16Case{"Astral", "\xF0\x9F\x98\x80", {0x3D, 0xD8, 0x00, 0xDE}},  // U+1F600
                      Utf16Case{"Highest", "\xF4\x8F\xBF\xBF", {0xFF, 0xDB, 0xFF, 0xDF}}, // U+10FFFF
                      Utf16Case{"Nul", std::string("a\0b", 3), {0x61, 0, 0, 0, 0x62, 0}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Utf16, DecodeRefusesBytesThatAreNotUtf16Text) {
    const std::vector<std::pair<const char*, Bytes>> bad = {
        {"odd length", {0x41, 0x00, 0x42}},
        {"lone high surrogate at end", {0x41, 0x00, 0x3D, 0xD8}},
        {"high surrogate before a letter", {0x3D, 0xD8, 0x41, 0x00}},
        {"lone low surrogate", {0x00, 0xDE}},
        {"pair reversed", {0x00, 0xDE, 0x3D, 0xD8}},
    };
    for (const auto& [what, bytes] : bad) EXPECT_FALSE(Platform::Utf16::DecodeLE(bytes).has_value()) << what;
}

TEST(Utf16, InvalidUtf8BecomesReplacementCharacterPerByte) {
    // In order: a byte that UTF-8 does not use, an overlong form, an encoded surrogate, a value
    // above U+10FFFF and a sequence cut short.
    const std::vector<std::string> bad = {"\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"};
    for (const std::string& text : bad) {
        EXPECT_FALSE(Platform::Utf16::IsValidUtf8(text));
        const Bytes encoded = Platform::Utf16::EncodeLE("a" + text);
        // Two bytes for the "a" and two for each bad byte: "\xE2\x82" gives 2 + 2 * 2 = 6, so a
        // cut sequence is not merged into one replacement.
        ASSERT_EQ(encoded.size(), 2 + 2 * text.size());
        // Starts at 2 to pass over the "a". U+FFFD is stored low byte first, as FD FF.
        for (std::size_t i = 2; i < encoded.size(); i += 2) {
            EXPECT_EQ(encoded[i], 0xFD);
            EXPECT_EQ(encoded[i + 1], 0xFF);
        }
    }
}

} // namespace
