/*
 * Checks how records become compact JSON, how damaged JSON is read back as far as possible, and
 * how a record is stored enciphered with its check. A type takes part by listing its fields in
 * JsonFields, pairing key names with member pointers, and both directions work from that list. The
 * storage tests use the store set through SetStore, which has to be withdrawn before that store
 * goes away. To see what reached the disk they open a second store on the same folder, as the next
 * start of the application would.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "framework/utils/EncryptionHelper.h"
#include "framework/utils/JsonSerialization.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferencesStore.h"
#include "support/AllocationProbe.h"
#include "support/ScratchFolder.h"

namespace {

using Velk::Utils::Field;
using Velk::Utils::JsonSerialization;

// A nested record with its own JsonFields. The initial values matter: they are what a field keeps
// when its key is missing or its value unusable.
struct Inner {
    std::int32_t Level = 0;
    std::string Label;
    static constexpr auto JsonFields() {
        return std::make_tuple(Field("Level", &Inner::Level), Field("Label", &Inner::Label));
    }
    bool operator==(const Inner&) const = default;
};

// Declared out of alphabetical order on purpose.
struct Record {
    std::int32_t Zeta = 0;
    bool Alpha = false;
    std::int64_t Mid = 0;
    // std::vector<bool> hands out proxy objects and not references to bool, so it tests something
    // that Numbers does not.
    std::vector<bool> Flags;
    float Ratio = 0.0f;
    // Usually an unsigned char underneath, yet it has to appear in JSON as a number such as 255
    // and not as a character.
    std::uint8_t Small = 0;
    Inner Nested;
    std::vector<std::int32_t> Numbers;
    static constexpr auto JsonFields() {
        // Keys are expected in the order of this list. A member left out of it would be neither
        // written nor read, though operator== would still compare it.
        return std::make_tuple(Field("Zeta", &Record::Zeta), Field("Alpha", &Record::Alpha), Field("Mid", &Record::Mid),
                               Field("Flags", &Record::Flags), Field("Ratio", &Record::Ratio),
                               Field("Small", &Record::Small), Field("Nested", &Record::Nested),
                               Field("Numbers", &Record::Numbers));
    }
    bool operator==(const Record&) const = default;
};

TEST(JsonSerialization, CompactObjectWithKeysInDeclarationOrder) {
    Record r;
    r.Zeta = -7;
    r.Alpha = true;
    r.Mid = 9007199254740993LL;  // not exact as a double
    r.Flags = {true, false, true};
    r.Ratio = 0.5f;
    r.Small = 255;
    r.Nested = {3, "h\xC3\xA9 \"q\""};
    r.Numbers = {1, -2};
    EXPECT_EQ(JsonSerialization::ToJson(r),
              R"({"Zeta":-7,"Alpha":true,"Mid":9007199254740993,"Flags":[true,false,true],"Ratio":0.5,"Small":255,)"
              R"("Nested":{"Level":3,"Label":"hé \"q\""},"Numbers":[1,-2]})");
    // A float keeps its decimal point even at zero, so Ratio is 0.0 while the integers are plain
    // 0.
    EXPECT_EQ(JsonSerialization::ToJson(Record{}),
              R"({"Zeta":0,"Alpha":false,"Mid":0,"Flags":[],"Ratio":0.0,"Small":0,"Nested":{"Level":0,"Label":""},)"
              R"("Numbers":[]})");
    EXPECT_EQ(JsonSerialization::FromJson<Record>(JsonSerialization::ToJson(r)), r);
}

// One row of the table below. unusable lists the paths of refused values in the order they are
// reported, such as Numbers[2] or Nested.Level; missing and unknown keys do not belong in it.
struct ReadCase {
    const char* name;
    std::string json;
    Record expected;
    std::vector<std::string> unusable;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures in
// place of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

Record With(auto&& change) {
    Record r;
    change(r);
    return r;
}

class JsonRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(JsonRead, KeepsWhatCanBeReadAndDefaultsTheRest) {
    Velk::Utils::JsonReadReport report;
    const auto record = JsonSerialization::FromJson<Record>(GetParam().json, &report);
    // Bad fields do not make the read fail; no value would mean that the text as a whole was no
    // JSON object.
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(*record, GetParam().expected);
    EXPECT_EQ(report.unusable, GetParam().unusable);
}

// Key names are case-sensitive, so "zeta" does not fill Zeta. A refused array element keeps its
// place with the default value: the third of Numbers, one below the 32-bit minimum, becomes 0.
// Whole numbers count as integers however written, so 3.0, 1e3 and 2E1 are read as 3, 1000 and 20,
// while 2.5 has a fraction and 1e30 is whole but far outside 64 bits. A float has a range too,
// which 1e300 exceeds.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonRead,
    ::testing::Values(
        ReadCase{"Empty", "{}", Record{}, {}},
        ReadCase{"MissingAndUnknownKeys", R"({"Mid":5,"Unknown":[1,2],"zeta":3})", With([](Record& r) { r.Mid = 5; }), {}},
        ReadCase{"WhitespaceAndOtherOrder", " { \"Alpha\" : true ,\n \"Zeta\" : 2 } ",
                 With([](Record& r) { r.Alpha = true; r.Zeta = 2; }), {}},
        ReadCase{"WrongTypes", R"({"Zeta":"5","Alpha":1,"Mid":null,"Flags":true,"Ratio":"x","Nested":[],"Numbers":{}})",
                 Record{}, {"Zeta", "Alpha", "Mid", "Flags", "Ratio", "Nested", "Numbers"}},
        ReadCase{"Int32Range", R"({"Zeta":2147483648,"Numbers":[2147483647,-2147483648,-2147483649]})",
                 With([](Record& r) { r.Numbers = {2147483647, -2147483647 - 1, 0}; }), {"Zeta", "Numbers[2]"}},
        ReadCase{"Int64Range", R"({"Mid":9223372036854775808})", Record{}, {"Mid"}},
        ReadCase{"Int64Extremes", R"({"Mid":-9223372036854775808})",
                 With([](Record& r) { r.Mid = INT64_MIN; }), {}},
        ReadCase{"UnsignedRange", R"({"Small":256,"Numbers":[-1]})", With([](Record& r) { r.Numbers = {-1}; }), {"Small"}},
        ReadCase{"NegativeForUnsigned", R"({"Small":-1})", Record{}, {"Small"}},
        ReadCase{"WholeFloatsAreNumbers", R"({"Zeta":3.0,"Mid":1e3,"Small":2E1})",
                 With([](Record& r) { r.Zeta = 3; r.Mid = 1000; r.Small = 20; }), {}},
        ReadCase{"FractionsAreNot", R"({"Zeta":2.5,"Mid":1e30})", Record{}, {"Zeta", "Mid"}},
        ReadCase{"FlagsKeepTheirPlaces", R"({"Flags":[true,1,null,true,"true",false]})",
                 With([](Record& r) { r.Flags = {true, false, false, true, false, false}; }),
                 {"Flags[1]", "Flags[2]", "Flags[4]"}},
        ReadCase{"NestedPartly", R"({"Nested":{"Level":"high","Label":"ok"}})",
                 With([](Record& r) { r.Nested.Label = "ok"; }), {"Nested.Level"}},
        ReadCase{"FloatOutOfRange", R"({"Ratio":1e300})", Record{}, {"Ratio"}},
        ReadCase{"DuplicateKeyLastWins", R"({"Zeta":1,"Zeta":2})", With([](Record& r) { r.Zeta = 2; }), {}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Everything of a Record but the keys named, as JSON text without its closing brace.
std::string FullRecordWithout(std::initializer_list<std::string_view> left) {
    auto document = JsonSerialization::Json::parse(JsonSerialization::ToJson(Record{}));
    for (std::string_view key : left) document.erase(std::string(key));
    std::string text = document.dump();
    // Removes the closing brace, so that callers can append raw text, such as a second "Zeta" that
    // a parsed document could not hold. At least one key must be left, since the appended text
    // starts with a comma.
    text.pop_back();
    return text;
}

TEST(JsonSerialization, TheReportNamesWhatWasNotReadWhole) {
    struct Case {
        std::string json;
        std::string described;
    };
    // Different findings are joined by a semicolon, as in the row with the merged key. A key of 50
    // characters shows as its first 40 and "...", and eight names are listed before the rest are
    // counted, so ten unknown keys end in "and 2 more".
    const std::vector<Case> cases = {
        {FullRecordWithout({}) + "}", ""},
        {FullRecordWithout({"Nested"}) + R"(,"Nested":{"Level":1}})", "missing Nested.Label"},
        // Two keys run together by damage: both fields are missing and the merged key is not a field.
        {FullRecordWithout({"Alpha", "Mid"}) + R"(,"Alp\u0000id":7})", R"(missing Alpha, Mid; unknown key "Alp\u0000id")"},
        {FullRecordWithout({"Nested"}) + R"(,"Nested":{"Level":1,"Label":"a","Extra":0}})", R"(unknown key "Nested.Extra")"},
        {FullRecordWithout({}) + R"(,"Zeta":3})", R"(key given twice "Zeta")"},
        {FullRecordWithout({"Zeta"}) + R"(,"Zeta":"x"})", "unusable value for Zeta"},
        {FullRecordWithout({}) + ",\"" + std::string(50, 'k') + "\":0}", "unknown key \"" + std::string(40, 'k') + "\"..."},
        {FullRecordWithout({}) + R"(,"a":0,"b":0,"c":0,"d":0,"e":0,"f":0,"g":0,"h":0,"i":0,"j":0})",
         R"(unknown keys "a", "b", "c", "d", "e", "f", "g", "h" and 2 more)"},
    };
    for (const Case& c : cases) {
        Velk::Utils::JsonReadReport report;
        ASSERT_TRUE(JsonSerialization::FromJson<Record>(c.json, &report).has_value()) << c.json;
        EXPECT_EQ(report.Whole(), c.described.empty()) << c.json;
        EXPECT_EQ(report.Describe(), c.described) << c.json;
    }
}

// Keys that are not the record's own get a warning at every load: only the record and its kept copies pass.
TEST(JsonSerialization, RecordKeysAreTheIdentifierAndItsNumberedCopies) {
    const std::string id = JsonSerialization::StoreKey();
    for (const std::string& key : {id, id + ".unreadable-1", id + ".unreadable-12", JsonSerialization::UnreadableKey(7)}) {
        EXPECT_TRUE(JsonSerialization::IsRecordKey(key)) << key;
    }
    // A copy's number is decimal, starts at 1 and has no leading zero, so 0, 01 and 1a are
    // refused, as are a missing number and identifiers that merely resemble ours.
    for (const std::string& key : {id + "x", id + ".unreadable-", id + ".unreadable-0", id + ".unreadable-01",
                                   id + ".unreadable-1a", id.substr(1), std::string("com.velk.skarm"), std::string()}) {
        EXPECT_FALSE(JsonSerialization::IsRecordKey(key)) << key;
    }
}

TEST(JsonSerialization, TextThatIsNotAJsonObjectIsNotARecord) {
    // Being no record is different from "{}", which reads as a record of defaults. The texts
    // include valid JSON of other kinds, an object cut short, text after the closing brace, single
    // quotes and a byte that is not UTF-8.
    for (const char* text : {"", "null", "[]", "[{}]", "42", "\"{}\"", "{", "{\"Zeta\":1", "{\"Zeta\":1}x",
                             "{'Zeta':1}", "\xEF\xBB\xBF{\"Zeta\":\xFF}"}) {
        EXPECT_FALSE(JsonSerialization::FromJson<Record>(text).has_value()) << text;
    }
}

class JsonStorage : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string pattern = Testing::ScratchFolder("skarn-json");
        dir = pattern;
        ASSERT_TRUE(store.Open(dir.string()));
        JsonSerialization::SetStore(&store);
        Velk::Utils::EncryptionHelper::ResetToDefaults();
        // Counts warnings so that the tests can demand none or exactly one. The handler captures
        // this, so TearDown drops the connection before the fixture is destroyed.
        subscriptions.push_back(Platform::Log::MessageReceived().Connect([this](const std::string&, const std::string&,
                                                              Platform::LogType type) {
            warnings += type == Platform::LogType::Warning ? 1 : 0;
        }));
    }
    void TearDown() override {
        subscriptions.clear();
        JsonSerialization::SetStore(nullptr);
        // With an error_code, remove_all reports a failure there and does not throw out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::vector<Platform::Connection> subscriptions;  // until TearDown
    std::filesystem::path dir;
    Platform::PreferencesStore store;
    int warnings = 0;
};

TEST_F(JsonStorage, SaveStoresTheEncipheredJsonUnderTheBundleIdentifierAndLoadReadsItBack) {
    EXPECT_EQ(JsonSerialization::StoreKey(), Platform::Application::Identifier());
    EXPECT_EQ(JsonSerialization::LoadJSON<Record>(), Record{});  // nothing stored: a fresh record
    Record r;
    r.Zeta = 12;
    r.Flags = {true};
    ASSERT_TRUE(JsonSerialization::SaveJSON(r));

    // The file holds the record and its check, written by the one save.
    Platform::PreferencesStore nextStart;
    ASSERT_TRUE(nextStart.Open(dir.string()));
    const std::string& id = Platform::Application::Identifier();
    EXPECT_EQ(JsonSerialization::CheckKey(), id + ".check");
    EXPECT_EQ(nextStart.Keys(), (std::vector<std::string>{id, id + ".check"}));
    const std::string stored = nextStart.GetString(JsonSerialization::StoreKey());
    EXPECT_EQ(Velk::Utils::EncryptionHelper::Decrypt(stored), JsonSerialization::ToJson(r));
    const std::string check = nextStart.GetString(JsonSerialization::CheckKey());
    EXPECT_EQ(check.size(), Velk::Utils::EncryptionHelper::CheckTextLength);
    EXPECT_TRUE(Velk::Utils::EncryptionHelper::CheckMatches(stored, check));
    JsonSerialization::SetStore(&nextStart);
    EXPECT_EQ(JsonSerialization::LoadJSON<Record>(), r);
    EXPECT_EQ(warnings, 0);
}

TEST_F(JsonStorage, SavesAfterALoadAllocateNothingAsTheRecordGrowsAndReadBack) {
    // Runs once on an empty store and once with a record already in it, each in its own folder.
    for (const bool storedBefore : {false, true}) {
        SCOPED_TRACE(storedBefore ? "a record was stored" : "a fresh store");
        Platform::PreferencesStore start;
        ASSERT_TRUE(start.Open((dir / (storedBefore ? "stored" : "fresh")).string()));
        JsonSerialization::SetStore(&start);
        if (storedBefore) {
            Record old;
            old.Flags = {true};
            ASSERT_TRUE(JsonSerialization::SaveJSON(old));
        }
        Record r = JsonSerialization::LoadJSON<Record>();
        // Made before the measuring starts, since growing Flags and Label may allocate by itself.
        Record grown = r;
        grown.Zeta = 2147483647;
        grown.Mid = -9007199254740993LL;
        grown.Flags = {true, false, true, true, false, false, true, true};
        grown.Nested.Label = "a longer label";
        const std::uint64_t allocations = Testing::AllocationsDuring([&] {
            EXPECT_TRUE(JsonSerialization::SaveJSON(r));
            EXPECT_TRUE(JsonSerialization::SaveJSON(grown));
        });
        // Where the probe does not count, the number means nothing and is not compared.
        if (Testing::AllocationsAreCounted()) {
            EXPECT_EQ(allocations, 0u);
        }
        Platform::PreferencesStore nextStart;
        ASSERT_TRUE(nextStart.Open(start.DataDirectory()));
        JsonSerialization::SetStore(&nextStart);
        EXPECT_EQ(JsonSerialization::LoadJSON<Record>(), grown);
        // Back to the fixture's store before start and nextStart end with this round, so no
        // pointer to a destroyed store stays set.
        JsonSerialization::SetStore(&store);
    }
    EXPECT_EQ(warnings, 0);
}

TEST_F(JsonStorage, UnreadableValueIsKeptOnceAndNeverOverwritten) {
    const std::string key = JsonSerialization::StoreKey();
    store.SetString(key, "not base64 at all!");
    EXPECT_EQ(JsonSerialization::LoadJSON<Record>(), Record{});
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(store.GetString(JsonSerialization::UnreadableKey(1)), "not base64 at all!");

    // Loading the same damaged value again (no save in between) does not copy it twice.
    JsonSerialization::LoadJSON<Record>();
    // The value under the main key is still the one kept as copy 1, so no number 2 may appear.
    EXPECT_FALSE(store.HasKey(JsonSerialization::UnreadableKey(2)));

    Record r;
    r.Zeta = 1;
    ASSERT_TRUE(JsonSerialization::SaveJSON(r));
    EXPECT_EQ(store.GetString(JsonSerialization::UnreadableKey(1)), "not base64 at all!");

    // Deciphers properly but holds an array, so it is no record; it must take the next free number
    // and leave copy 1 alone.
    store.SetString(key, *Velk::Utils::EncryptionHelper::Encrypt("[\"second\"]"));
    const std::string second = store.GetString(key);
    JsonSerialization::LoadJSON<Record>();
    EXPECT_EQ(store.GetString(JsonSerialization::UnreadableKey(1)), "not base64 at all!");
    EXPECT_EQ(store.GetString(JsonSerialization::UnreadableKey(2)), second);

    // Both kept values reached the file at once (before any save of a fresh record).
    Platform::PreferencesStore nextStart;
    ASSERT_TRUE(nextStart.Open(dir.string()));
    EXPECT_EQ(nextStart.GetString(JsonSerialization::UnreadableKey(1)), "not base64 at all!");
    EXPECT_EQ(nextStart.GetString(JsonSerialization::UnreadableKey(2)), second);
}

} // namespace
