/*
 * Checks that game definitions read from JSON text come out either complete or refused with one
 * exact message. The tests start from one valid document, change a value in its parsed form, write
 * it out as text again and pass it to LoadText with a catalog that supplies the templates and
 * materials the document names. A table covers wrong values and broken syntax, with the place and
 * the value each message must show. The last tests cover input that is costly to handle: very deep
 * nesting and a very long string.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/config/GameDefinitionLoader.h"
#include "platform/core/Application.h"

namespace {
using Velk::Games::Skarn::ContentCatalog;
using Velk::Games::Skarn::GameDefinitionLoader;
using Json = nlohmann::json;

// A valid document with two obstacles, one decoration and two tile looks per lane.
const char* const kValid = R"({
  "path": {"prefabs": ["l", "c", "r"], "radiusVariation": 0.1, "changeLaneMaxAngle": 20},
  "ambients": [{"pathModule": 1, "obstaclesProbabilities": [1, 0], "duration": 50, "sidePropIndex": 0,
                "fogColor": [0.1, 0.2, 0.3, 1], "skyMaterial": "sky"}],
  "obstacles": [{"prefab": "rock", "randomRotations": [0, 90]}, {"prefab": "rock"}],
  "sideProps": [{"prefab": "tree", "probability": 0.5, "separation": 3, "maxX": 2,
                 "posYRange": [0, 0.5], "scaleRange": [1, 2]}],
  "charactersShopData": [{"name": "A", "speed": 9, "price": 0}],
  "ads": {"gemsPerAd": 25,
          "admobAndroid": {"adsHash": "and", "interstitialBaseHash": "i", "bannerBaseHash": "b", "rewardedBaseHash": "r"},
          "admobIOS": {"adsHash": "ios", "interstitialBaseHash": "i", "bannerBaseHash": "b", "rewardedBaseHash": "r"},
          "admobDefault": {"adsHash": "def", "interstitialBaseHash": "i", "bannerBaseHash": "b", "rewardedBaseHash": "r"}},
  "gameServices": {"androidLeaderboardHash": "la", "iOSLeaderboardHash": "li", "defaultLeaderboardHash": "ld",
                   "androidAchievementsHashes": ["a0", "a1", "a2", "a3", "a4"],
                   "iOSAchievementsHashes": ["i0", "i1", "i2", "i3", "i4"],
                   "defaultAchievementsHashes": ["d0", "d1", "d2", "d3", "d4"]},
  "privacyPolicyURL": "https://example.org/terms"
})";

// Fills the catalog with just the names the valid document uses, so that a changed name in a test
// is an unknown one.
class GameDefinitionLoaderTest : public ::testing::Test {
protected:
    ContentCatalog catalog;
    void SetUp() override {
        const Platform::Prefab<Velk::Games::Skarn::PathElement> lane("lane", [](Platform::GameObject&) {});
        // The 2 is the number of tile looks, so path modules 0 and 1 exist. The valid document
        // uses 1, the highest allowed, and the table shows 2 being refused.
        for (const char* name : {"l", "c", "r"}) catalog.AddLaneTemplate(name, lane, 2);
        // One template is enough for both obstacle entries of the document, as they share the
        // name; the obstacle count that the weights must match is that of the entries, not of the
        // templates.
        catalog.AddObstacle("rock", Platform::Prefab<Velk::Games::Skarn::Obstacle>("rock", [](Platform::GameObject&) {}));
        catalog.AddSideProp("tree", Platform::Prefab<Platform::GameObject>("tree", [](Platform::GameObject&) {}));
        // The address of an int stands in for a material, which spares the test a real one. It
        // serves only as a pointer to look up by name and must never be dereferenced as a
        // material.
        catalog.AddMaterial("sky", reinterpret_cast<Platform::Material*>(&sentinel));
    }
    // The platform is a process-wide setting that a test here changes. Putting it back in TearDown
    // also covers a test that a failed ASSERT ends early.
    void TearDown() override { Platform::Application::SetPlatform(Platform::RuntimePlatform::LinuxPlayer); }
    int sentinel = 0;
};

// The definitions are loaded once and the platform is changed afterwards, so the differing answers
// show that the entry is chosen at each call and not fixed at loading. On Linux, which has no
// entry of its own, the default one is used.
TEST_F(GameDefinitionLoaderTest, ReadsEveryRecordAndChoosesEntriesByPlatform) {
    const auto result = GameDefinitionLoader::LoadText(kValid, "game.json", catalog);
    // An ASSERT, because the lines below dereference the definitions; on failure it prints the
    // loader's message.
    ASSERT_TRUE(result.definitions) << result.error;
    const auto& d = *result.definitions;
    ASSERT_EQ(d.path.Prefabs.size(), 3u);
    EXPECT_EQ(d.obstacles[0].RandomRotations, (std::vector<int>{0, 90}));
    // The second obstacle leaves out its rotations, which loads as an empty list and not as an
    // error.
    EXPECT_TRUE(d.obstacles[1].RandomRotations.empty());
    EXPECT_EQ(d.sideProps[0].Separation, 3);
    EXPECT_EQ(d.sideProps[0].ScaleRange, Platform::Vector2(1, 2));
    EXPECT_EQ(d.ambients[0].FogColor, Platform::Vector4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(d.ads.GemsPerAd, 25);
    EXPECT_EQ(d.ads.Admob().AdsHash, "def");
    EXPECT_EQ(d.gameServices.LeaderboardHash(), "ld");
    Platform::Application::SetPlatform(Platform::RuntimePlatform::Android);
    EXPECT_EQ(d.ads.Admob().AdsHash, "and");
    EXPECT_EQ(d.gameServices.AchievementsHashes()[4], "a4");
    Platform::Application::SetPlatform(Platform::RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(d.gameServices.LeaderboardHash(), "li");
}

// The valid document says 25, so a result of 50 can only be the default that replaces the erased
// key.
TEST_F(GameDefinitionLoaderTest, GemsPerAdDefaultsTo50) {
    Json doc = Json::parse(kValid);
    doc["ads"].erase("gemsPerAd");
    const auto result = GameDefinitionLoader::LoadText(doc.dump(), "game.json", catalog);
    ASSERT_TRUE(result.definitions) << result.error;
    EXPECT_EQ(result.definitions->ads.GemsPerAd, 50);
    // Without a ring size the scene chooses its own.
    EXPECT_EQ(result.definitions->path.RingPieces, 0);
}

// Ten years are 10 * 365 * 24 = 87600 hours, and the limit itself is allowed. Floats near that
// value are 1/128 apart, so 87600.01 stays above the limit even when rounded to a float (about
// 87600.0078).
TEST_F(GameDefinitionLoaderTest, ADailyTierOfTenYearsIsTheLongestTaken) {
    Json doc = Json::parse(kValid);
    doc["dailyGems"] = Json::parse(R"({"mode": "REPEAT_LAST", "tiers": [{"gems": 5, "hours": 87600}]})");
    const auto result = GameDefinitionLoader::LoadText(doc.dump(), "game.json", catalog);
    ASSERT_TRUE(result.definitions) << result.error;
    EXPECT_EQ(result.definitions->dailyGems.Tiers.at(0).Hours, 87600.0f);
    doc["dailyGems"]["tiers"][0]["hours"] = 87600.01;
    EXPECT_FALSE(GameDefinitionLoader::LoadText(doc.dump(), "game.json", catalog).definitions);
}

// One row of the table: a single change to the valid document and the full message expected for
// it. The rest of the document stays valid, so the message can only come from that change.
struct Broken {
    const char* pointer;  // JSON pointer of the value to replace ("" = replace the whole text)
    // Kept as text so that a row can state exact numbers. For example, 1e39 fits a double and gets
    // through the parser, but is beyond a float's largest value (about 3.4e38), so the field
    // refuses it with its path. By contrast, 1e309 is too large even for a double and is reported
    // as a syntax error with line and column.
    const char* value;    // JSON text of the replacement
    const char* message;  // the one message it must give
};

class BrokenFiles : public GameDefinitionLoaderTest, public ::testing::WithParamInterface<Broken> {};

// The comparison is with the whole message, so wording, path and printed value are all fixed by
// the table; changing any of them in the loader means changing the rows too.
TEST_P(BrokenFiles, GiveOneMessageNamingFileFieldAndValue) {
    const Broken& b = GetParam();
    std::string text;
    // In JSON Pointer an empty string means the whole document, but here the value is taken as raw
    // text and not parsed first. That is what lets a row hold text that is not valid JSON.
    if (std::string(b.pointer).empty()) {
        text = b.value;
    } else {
        Json doc = Json::parse(kValid);
        // Writing through a pointer creates a missing object key, so rows can also set fields the
        // valid document lacks, such as path.ringPieces and dailyGems. The value itself must be
        // valid JSON, or this parse throws before the loader is reached.
        doc[Json::json_pointer(b.pointer)] = Json::parse(b.value);
        // The text is indented over many lines, yet the expected messages show lists such as [0,0]
        // without spaces: the value is printed anew, not copied from the input.
        text = doc.dump(2);
    }
    const auto result = GameDefinitionLoader::LoadText(text, "content/game.json", catalog);
    EXPECT_FALSE(result.definitions);
    EXPECT_EQ(result.error, b.message);
}

// Columns count from 1 and point at the start of the refused token: in {"path": 1e309} the brace
// is column 1, the key takes 2 to 7, the colon 8 and the space 9, so the number is at 10. Text
// that ends too early is reported one column past its last character. Weights can each be in range
// and still fail together: 3e38 + 3e38 = 6e38 exceeds a float. Cases are named by their position,
// so a row inserted in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenFiles,
    ::testing::Values(
        Broken{"", "{\n  \"path\": {,\n}", "content/game.json: (syntax) line 2, column 12: \",\": not valid JSON"},
        Broken{"/ambients/0/sidePropIndex", "1",
               "content/game.json: ambients[0].sidePropIndex: 1: outside the list of 1 side decorations"},
        Broken{"/ambients/0/pathModule", "2",
               "content/game.json: ambients[0].pathModule: 2: outside the 2 tile looks of lane template 0"},
        Broken{"/path/prefabs/1", "\"middle\"",
               "content/game.json: path.prefabs[1]: \"middle\": no lane template of that name"},
        Broken{"/path/prefabs", "[\"l\", \"c\"]",
               "content/game.json: path.prefabs: [\"l\",\"c\"]: expected exactly three lane templates (lanes 0, 1, 2)"},
        Broken{"/obstacles/1/prefab", "\"boulder\"",
               "content/game.json: obstacles[1].prefab: \"boulder\": no obstacle template of that name"},
        Broken{"/ambients/0/skyMaterial", "\"night\"",
               "content/game.json: ambients[0].skyMaterial: \"night\": no material of that name"},
        Broken{"/ambients/0/obstaclesProbabilities", "[1]",
               "content/game.json: ambients[0].obstaclesProbabilities: [1]: needs a weight for each of the 2 obstacles"},
        Broken{"/ambients/0/obstaclesProbabilities", "[0, 0]",
               "content/game.json: ambients[0].obstaclesProbabilities: [0,0]: the weights must have a positive sum"},
        Broken{"/ambients/0/duration", "0",
               "content/game.json: ambients[0].duration: 0: must be a positive number of pieces"},
        Broken{"/ambients/0/duration", "2.5", "content/game.json: ambients[0].duration: 2.5: expected a whole number"},
        Broken{"/gameServices/defaultAchievementsHashes", "[\"d0\", \"d1\", \"d2\", \"d3\"]",
               "content/game.json: gameServices.defaultAchievementsHashes: [\"d0\",\"d1\",\"d2\",\"d3\"]: needs at "
               "least five achievement ids (four scores, then owning every hero)"},
        Broken{"/charactersShopData/0/speed", "\"fast\"",
               "content/game.json: charactersShopData[0].speed: \"fast\": expected a number"},
        Broken{"/ambients", "[]", "content/game.json: ambients: []: at least one ambient is needed"},
        Broken{"/path/ringPieces", "-4", "content/game.json: path.ringPieces: -4: must not be negative"},
        // Numbers against the ranges of their fields.
        Broken{"/charactersShopData/0/price", "18446744073709551615",
               "content/game.json: charactersShopData[0].price: 18446744073709551615: number out of range"},
        Broken{"/ambients/0/sidePropIndex", "-1",
               "content/game.json: ambients[0].sidePropIndex: -1: outside the list of 1 side decorations"},
        Broken{"/ads/gemsPerAd", "-50", "content/game.json: ads.gemsPerAd: -50: must not be negative"},
        Broken{"/ads/gemsPerAd", "2147483647",
               "content/game.json: ads.gemsPerAd: 2147483647: must be at most 1000000"},
        Broken{"/dailyGems", R"({"mode": "LOOP", "tiers": [{"gems": 5, "hours": 24}, {"gems": 9, "hours": 2147483647}]})",
               "content/game.json: dailyGems.tiers[1].hours: 2147483647: must be at most 87600 (ten years)"},
        Broken{"/dailyGems", R"({"mode": "LOOP", "tiers": [{"gems": 5, "hours": -1}]})",
               "content/game.json: dailyGems.tiers[0].hours: -1: must not be negative"},
        Broken{"/charactersShopData/0/speed", "1e39",
               "content/game.json: charactersShopData[0].speed: 1e+39: number out of range"},
        Broken{"/charactersShopData/0/speed", "-0.0", "content/game.json: charactersShopData[0].speed: -0.0: must be positive"},
        Broken{"/sideProps/0/prefab", "\"cactus\"",
               "content/game.json: sideProps[0].prefab: \"cactus\": no decoration template of that name"},
        Broken{"/sideProps/0", "7", "content/game.json: sideProps[0]: 7: expected an object"},
        Broken{"/obstacles/0", "[]", "content/game.json: obstacles[0]: []: expected an object"},
        Broken{"/sideProps/0/probability", "1.5", "content/game.json: sideProps[0].probability: 1.5: must lie between 0 and 1"},
        Broken{"/sideProps/0/maxX", "0.5", "content/game.json: sideProps[0].maxX: 0.5: must be at least 1"},
        Broken{"/sideProps/0/scaleRange", "[2, 1]",
               "content/game.json: sideProps[0].scaleRange: [2,1]: needs a positive lower bound that does not exceed "
               "the upper bound"},
        Broken{"/ambients/0/fogColor", "[0.1, 0.2, 1.5, 1]",
               "content/game.json: ambients[0].fogColor[2]: 1.5: must lie between 0 and 1"},
        Broken{"/ambients/0/obstaclesProbabilities", "[3e38, 3e38]",
               "content/game.json: ambients[0].obstaclesProbabilities: [3e+38,3e+38]: the weights add up to a number "
               "out of range"},
        // Containers are described, not printed.
        Broken{"/path/prefabs/0", "[1, [2, [3]]]",
               "content/game.json: path.prefabs[0]: (a list of 2 values): expected a string"},
        Broken{"/path", "[{\"prefabs\": []}]", "content/game.json: path: (a list of 1 value): expected an object"},
        Broken{"/privacyPolicyURL", "{\"a\": 1, \"b\": [2]}",
               "content/game.json: privacyPolicyURL: (an object of 2 keys): expected a string"},
        // Text the parser refuses, or that would be too costly to build.
        Broken{"", "{\"path\": 1e309}", "content/game.json: (syntax) line 1, column 10: \"1e309\": number out of range"},
        Broken{"", "{\"path\":\n -1e400}", "content/game.json: (syntax) line 2, column 2: \"-1e400\": number out of range"},
        Broken{"", "{\"speed\": Infinity}", "content/game.json: (syntax) line 1, column 11: \"I\": not valid JSON"},
        Broken{"", "{\"speed\": NaN}", "content/game.json: (syntax) line 1, column 11: \"N\": not valid JSON"},
        Broken{"", "{\"path\": [", "content/game.json: (syntax) line 1, column 11: (end of file): not valid JSON"},
        Broken{"", "{\"pa\nth\": 1}", "content/game.json: (syntax) line 1, column 5: \"\\n\": not valid JSON"}),
    [](const ::testing::TestParamInfo<Broken>& param) { return "Case" + std::to_string(param.index); });

} // namespace

namespace {

TEST_F(GameDefinitionLoaderTest, DeepNestingIsRefusedBeforeADocumentIsBuilt) {
    // A million levels would overflow the stack of any recursive walk (printing, copying, comparing).
    const std::size_t levels = 1000000;
    // The brackets are balanced, so depth is the only thing wrong with the syntax. The value is
    // also a list where a string belongs; getting the depth message instead of that one shows that
    // the depth is checked first.
    const std::string text = "{\"privacyPolicyURL\": " + std::string(levels, '[') + std::string(levels, ']') + "}";
    const auto result = GameDefinitionLoader::LoadText(text, "game.json", catalog);
    EXPECT_FALSE(result.definitions);
    // The opening brace is level 1, so the 32nd bracket (column 22 + 31) is the first one too deep.
    EXPECT_EQ(result.error, "game.json: (syntax) line 1, column 53: \"[\": nested deeper than 32 levels");

    // Brackets inside strings are text, not nesting.
    Json doc = Json::parse(kValid);
    // A hundred brackets are well over the limit of 32, so this would fail if the depth were
    // counted by characters alone.
    doc["privacyPolicyURL"] = std::string(100, '[');
    EXPECT_TRUE(GameDefinitionLoader::LoadText(doc.dump(), "game.json", catalog).definitions);
}

// The name is 1 << 20 = 1048576 characters long and matches no lane template. The message shows
// the opening quote, 56 characters and three dots, 60 in all, with no closing quote, so a huge
// value cannot make a huge message.
TEST_F(GameDefinitionLoaderTest, AHugeStringIsShownCutShort) {
    Json doc = Json::parse(kValid);
    doc["path"]["prefabs"][2] = std::string(1 << 20, 'x');
    const auto result = GameDefinitionLoader::LoadText(doc.dump(), "game.json", catalog);
    EXPECT_EQ(result.error, "game.json: path.prefabs[2]: \"" + std::string(56, 'x') + "...: no lane template of that name");
}

} // namespace
