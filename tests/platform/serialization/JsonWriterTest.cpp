/*
 * Compares the text JsonWriter appends to a string with what nlohmann::json dumps for the same
 * value, so the library is the reference for strings, doubles and integers. Two tests run edge
 * values through both writers. The last one counts allocations and skips itself where the build
 * cannot count them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/serialization/JsonWriter.h"
#include "support/AllocationProbe.h"

namespace {

using Platform::JsonWriter;

// Indent -1 gives compact text and false leaves non-ASCII characters unescaped. The replace
// handler matters for malformed UTF-8: the library's default handler throws, which would leave the
// bad samples without an expected text.
std::string Dumped(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TEST(JsonWriter, StringsAreWrittenAsTheLibraryDumpsThem) {
    const std::vector<std::string> texts = {
        "",
        "plain",
        "quote \" and backslash \\ and slash /",
        std::string("\b\f\n\r\t\x01\x1f\x7f", 8),
        std::string("nul \0 inside", 12),
        "h\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x92\x8E",  // two-, three- and four-byte sequences
        "bad \xC3 lone lead",
        "bad \xFF\xFE bytes",
        "overlong \xC0\xAF",
        "surrogate \xED\xA0\x80",
        "cut at the end \xE2\x82",
    };
    for (const std::string& text : texts) {
        // Starting from a non-empty string shows that the writer appends and keeps what is already
        // there.
        std::string out = "prefix:";
        JsonWriter::AppendString(out, text);
        EXPECT_EQ(out, "prefix:" + Dumped(text)) << text;
    }
}

TEST(JsonWriter, NumbersAndBoolsAreWrittenAsTheLibraryDumpsThem) {
    // The library dumps NaN and infinity as null. Comparing texts rather than numbers lets the NaN
    // entry pass, since NaN is not equal to itself.
    const std::vector<double> doubles = {0.0,     -0.0,   1.0,   0.5,    0.1,    1.0 / 3.0,   1e15,   1e16,  1e21,
                                         123.456, 1e-5,   1e-7,  -2.5e-300, 5e-324, 1.7976931348623157e308,
                                         static_cast<double>(0.1f), std::nan(""), std::numeric_limits<double>::infinity()};
    for (const double value : doubles) {
        std::string out;
        JsonWriter::AppendNumber(out, value);
        EXPECT_EQ(out, Dumped(value)) << value;
    }
    const std::vector<std::int64_t> integers = {0, -1, 42, std::numeric_limits<std::int64_t>::min(),
                                                std::numeric_limits<std::int64_t>::max()};
    for (const std::int64_t value : integers) {
        std::string out;
        JsonWriter::AppendInteger(out, value);
        EXPECT_EQ(out, Dumped(value));
    }
    std::string out;
    // The largest uint64 lies outside the int64 range, so it needs the unsigned function.
    JsonWriter::AppendUnsigned(out, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(out, Dumped(std::numeric_limits<std::uint64_t>::max()));
    out.clear();
    JsonWriter::AppendBool(out, true);
    JsonWriter::AppendBool(out, false);
    EXPECT_EQ(out, "truefalse");
}

TEST(JsonWriter, AKeptBufferWithRoomTakesValidTextWithoutAllocating) {
    if (!Testing::AllocationsAreCounted()) GTEST_SKIP() << "allocations are not counted in this build";
    std::string out;
    // The reserve stays outside the counted lambda; inside it, everything counts, including a
    // temporary made to pass an argument.
    out.reserve(256);
    const std::uint64_t allocations = Testing::AllocationsDuring([&] {
        JsonWriter::AppendString(out, "escaped \"\n\x01 and h\xC3\xA9");
        JsonWriter::AppendNumber(out, 0.1);
        JsonWriter::AppendInteger(out, -123456789);
    });
    EXPECT_EQ(allocations, 0u);
}

} // namespace
