/*
 * Runs a table of texts through ParseDecimalInt: whitespace around the number and a single leading
 * sign are accepted, while other characters, gaps inside the number, missing digits or a value
 * outside the range of int give no value.
 */
#include <gtest/gtest.h>

#include <optional>

#include "framework/utils/DecimalText.h"

namespace {

TEST(DecimalText, OnlyPlainDecimalIntegersThatFitAnIntAreRead) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // The smallest int is written as -2147483647 - 1 because 2147483648 by itself does not fit an
    // int, and the minus sign is applied only afterwards.
    const Case cases[] = {
        {"1234", 1234},
        {"0", 0},
        {"  42\n", 42},
        {"\t-7 ", -7},
        {"+15", 15},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},  // does not fit an int
        {"1,234", std::nullopt},       // group separators, as a formatted leaderboard value has them
        {"1 234", std::nullopt},
        {"1.5", std::nullopt},
        {"12e3", std::nullopt},
        {"0x1F", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"+-3", std::nullopt},
        {"- 3", std::nullopt},
        {"++3", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Velk::Utils::ParseDecimalInt(c.text), c.value) << '"' << c.text << '"';
}

} // namespace
