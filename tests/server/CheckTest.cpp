// The server's own parsing and checks of outside input: names, request bodies, URL paths to files,
// bearer tokens.
#include <gtest/gtest.h>

#include "ServerHarness.h"
#include "server/api/RequestBodies.h"
#include "server/auth/NameCheck.h"
#include "server/auth/Tokens.h"
#include "server/ranks/Ranks.h"

namespace {

using namespace Server;

// Runs tables of good and bad input through the server's parsers and compares the answers. The
// name, body and token checks are plain calls with no shared state, so the tests can run in any
// order. A name check answers with an empty string or a text holding the reason, while a body
// carries its own error beside the parsed name. The last test checks the arithmetic that picks
// which rows of a board surround a position.
TEST(NameCheck, AcceptsTextOfAnyScriptAndRefusesWhatDoesNotShowOrControls) {
    for (const char* good : {"Ada", "Zoë", "李小龙", "🏃 runner", " padded ", "a b", "x\u0301"}) {
        EXPECT_EQ(NameCheck::Problem(good), "") << good;
    }
    struct Case {
        std::string name;
        const char* problem;
    };
    // The UTF-8 rows are a lead byte without its continuation, an encoded surrogate and an
    // overlong slash. The bytes c2 85 are well formed, so that row must be refused as a control
    // character instead.
    for (const Case& c : {Case{"", "empty"}, Case{std::string(33, 'a'), "too long"}, Case{std::string(200, 'a'), "too long"},
                          Case{"tab\there", "control"}, Case{"nul\0x", "control"}, Case{"\u202eevil", "control"},
                          Case{"\xc3\x28", "UTF-8"}, Case{"\xed\xa0\x80", "UTF-8"}, Case{"\xc0\xaf", "UTF-8"},
                          Case{"   ", "visible"}, Case{"\u200b\u200d", "visible"}, Case{"\u3164", "visible"},
                          Case{"\xc2\x85", "control"}}) {
        std::string name = c.name;
        // Building a string from a char pointer stops at the NUL, so the table holds just "nul";
        // the explicit length of 5 restores the NUL and the x.
        if (c.name == "nul\0x") name = std::string("nul\0x", 5);
        EXPECT_NE(NameCheck::Problem(name).find(c.problem), std::string::npos) << c.name << ": " << NameCheck::Problem(name);
    }
    EXPECT_EQ(NameCheck::Problem(std::string(32, 'a')), "");
}

TEST(RequestBodies, ANameBodyIsAnObjectWithAStringName) {
    EXPECT_EQ(RequestBodies::ParseName(R"({"name":"Ada","other":1})", true).Name, "Ada");
    // With false as the second argument a missing name is no error; the loop below passes true and
    // expects the same two bodies to fail.
    EXPECT_FALSE(RequestBodies::ParseName("", false).Name);
    EXPECT_EQ(RequestBodies::ParseName("", false).Error, "");
    EXPECT_EQ(RequestBodies::ParseName("{}", false).Error, "");
    for (const char* bad : {"", "{}", "[]", "\"Ada\"", "{\"name\":null}", "{\"name\":[\"x\"]}", "{\"name\":\"\"}", "{",
                            "{\"name\":\"\\ud800\"}"}) {
        EXPECT_NE(RequestBodies::ParseName(bad, true).Error, "") << bad;
    }
}

TEST(Tokens, AreRandomHexThatOnlyTheBearerSchemeCarries) {
    const std::string token = Tokens::NewToken();
    ASSERT_EQ(token.size(), 68u);
    EXPECT_NE(token, Tokens::NewToken());
    EXPECT_EQ(Tokens::Hash(token).size(), 32u);
    EXPECT_EQ(Tokens::FromAuthorization("Bearer " + token), token);
    EXPECT_EQ(Tokens::FromAuthorization("bearer  " + token + " "), token);
    // The altered tokens have 67, 69 and 68 characters; the last has the right length but ends in
    // G, which is no hex digit.
    for (const std::string& bad : {std::string("Basic ") + token, token, "Bearer " + token.substr(1), "Bearer " + token + "0",
                                   "Bearer " + token.substr(0, 67) + "G", std::string("Bearer ")}) {
        EXPECT_FALSE(Tokens::FromAuthorization(bad)) << bad;
    }
}

TEST(AroundWindow, HoldsThePositionAndStaysOnTheBoard) {
    struct Case {
        std::int64_t position, size, limit, first, count;
    };
    // The expected values fit (limit - 1) / 2 rows ahead of the position, moved to stay on the
    // board: position 5 of 10 with limit 5 starts at 3, while position 9 would start at 7 and is
    // pulled back to 5.
    for (const Case& c : {Case{0, 10, 5, 0, 5}, Case{5, 10, 5, 3, 5}, Case{9, 10, 5, 5, 5}, Case{2, 3, 10, 0, 3},
                          Case{4, 10, 1, 4, 1}, Case{4, 10, 2, 4, 2}, Case{0, 0, 5, 0, 0}}) {
        const AroundWindow window = WindowAround(c.position, c.size, c.limit);
        EXPECT_EQ(window.First, c.first) << c.position << "/" << c.size << "/" << c.limit;
        EXPECT_EQ(window.Count, c.count) << c.position << "/" << c.size << "/" << c.limit;
    }
}

} // namespace
