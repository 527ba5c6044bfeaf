/*
 * Exercises how the player record is loaded, repaired, saved and kept aside when it cannot be
 * read, by running a small scene against a preferences store in a scratch folder. The fixture
 * opens the shared store, Launch builds the scene, lifecycle calls on the engine make the manager
 * save, and Relaunch plays a quit followed by a new start on the same folder. PutStored plants a
 * chosen value for the next start, while StoredJson reads the file through a second store. The
 * store, the manager's statics and the encryption settings outlive a single test, so SetUp and
 * TearDown reset them around it. A table of damaged and odd values drives one parameterised test
 * that checks the record read, the warnings and the kept copy.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "framework/utils/EncryptionHelper.h"
#include "framework/utils/JsonSerialization.h"
#include "game/config/Game.h"
#include "game/progression/SaveDataManager.h"
#include "platform/core/Application.h"
#include "platform/serialization/Base64.h"
#include "platform/storage/PreferencesStore.h"
#include "support/EventRaiser.h"
#include "support/FailingWritesFileSystem.h"
#include "support/TestWorld.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using Velk::Games::Skarn::Game;
using Velk::Games::Skarn::SaveData;
using Velk::Games::Skarn::SaveDataManager;
using Velk::Utils::EncryptionHelper;
using Velk::Utils::JsonSerialization;

// Binary mode keeps the bytes as they are on platforms that translate line ends, so the result can
// be compared byte for byte.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::string Encrypted(const std::string& text) { return *EncryptionHelper::Encrypt(text); }

// A whole record's JSON text: the seven keys at their defaults, with the values of changes put in (a key
// of changes that is not a field is added at the end).
std::string Whole(const std::string& changes) {
    // Starting from the serialised defaults means a field added to SaveData turns up here without
    // an edit. The ordered type keeps the serialiser's key order.
    auto document = nlohmann::ordered_json::parse(JsonSerialization::ToJson(SaveData{}));
    const auto changed = nlohmann::ordered_json::parse(changes);
    // Assigning to a key that exists replaces its value in place: {"Gems":5,"Coins":9} changes
    // Gems where it stands and appends Coins after the last field.
    for (const auto& item : changed.items()) document[item.key()] = item.value();
    return document.dump();
}

using FailingWrites = Testing::FailingWritesFileSystem;

class SaveDataManagerTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        const std::string pattern = Testing::ScratchFolder("skarn-save");
        dir = pattern;
        // The table's values are encrypted under the default settings, so the tests must run under
        // the same ones to decrypt them.
        EncryptionHelper::ResetToDefaults();
        // Must come before a manager is made, or an instance or a listener left by an earlier test
        // would be met by this one.
        ResetStatics();
        ASSERT_TRUE(Store().Open(dir.string()));
    }
    void TearDown() override {
        // The world goes first, while the store is still open; then the statics, the store, and
        // last the folder that the store was using.
        TestWorld::TearDown();
        ResetStatics();
        Store().Close();
        // The store is shared by the whole process, so a file system set by one test must not stay
        // in place for the next.
        Store().SetFileSystem(nullptr);
        // The error_code overload reports a failed removal instead of throwing, so leftovers in
        // the scratch folder cannot fail a test.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // Both events are static and would otherwise carry their listeners, which capture locals of a
    // finished test, into the next one.
    static void ResetStatics() {
        SaveDataManager::ResetForTests();
        Testing::EventRaiser::Reset(SaveDataManager::OnGemsChange());
        Testing::EventRaiser::Reset(SaveDataManager::OnRecordKeptChange());
    }
    static Platform::PreferencesStore& Store() { return Platform::PreferencesStore::Shared(); }
    static const std::string& Key() { return Platform::Application::Identifier(); }

    // The main scene's part that matters here: the Game definitions, then the save-data manager; one frame.
    SaveDataManager* Launch(int heroes = 3) {
        // With zero heroes no Game object is made at all, which is different from a Game whose
        // hero list is empty.
        if (heroes > 0) {
            auto* game = Make("Game")->AddComponent<Game>();
            // Launch(3) gives Hero0, Hero1 and Hero2 with last values 0, 100 and 200. The
            // expectations in these tests depend on how many entries there are, not on their
            // contents.
            for (int i = 0; i < heroes; ++i) game->charactersShopData.push_back({"Hero" + std::to_string(i), 90.0f, i * 100});
        }
        // Added after the Game, because the start-up fill sizes the list of bought heroes by the
        // Game's definitions.
        auto* manager = Make("SaveDataManager")->AddComponent<SaveDataManager>();
        EXPECT_EQ(SaveDataManager::Instance(), manager);
        Step();
        return manager;
    }
    // Quit, then a new process start on the same data directory.
    SaveDataManager* Relaunch(int heroes = 3) {
        // The quit comes first because it makes the manager save; Reset alone would end the run
        // with the changes since the last save lost. Tests that want such a stop call Reset
        // themselves.
        Platform::Engine::Get().SendApplicationQuit();
        Platform::Engine::Get().Reset();
        ResetStatics();
        // Opening again makes the store read the file, so the next start sees what reached the
        // disk and not what was left in memory.
        EXPECT_TRUE(Store().Open(dir.string()));
        // Cleared just before the launch, so later counts cover the new start alone.
        logged.clear();
        // Callers take the returned manager in place of the one they held, which belonged to the
        // world that was reset.
        return Launch(heroes);
    }
    // The stored record's JSON text as it is in the file.
    std::string StoredJson() {
        // A separate store opened on the same folder sees the file alone; asking the shared store
        // could return a value that was set but never written.
        Platform::PreferencesStore fromDisk;
        EXPECT_TRUE(fromDisk.Open(dir.string()));
        EXPECT_TRUE(fromDisk.HasKey(Key()));
        // The fallback text is not JSON, so a value that fails to decrypt makes the caller's
        // comparison or parse fail visibly.
        return EncryptionHelper::Decrypt(fromDisk.GetString(Key())).value_or("<undecryptable>");
    }
    // The record's value, and its check when one is given (none: as an older version stored it).
    void PutStored(const std::string& value, const std::string& check = {}) {
        Store().SetString(Key(), value);
        // Without a check the check key is left as it is: in a new folder there is none, but after
        // an earlier save the old check stays beside the new value.
        if (!check.empty()) Store().SetString(JsonSerialization::CheckKey(), check);
        ASSERT_TRUE(Store().Save());
        ASSERT_TRUE(Store().Open(dir.string()));  // as read at the next start
    }

    fs::path dir;
};

TEST_F(SaveDataManagerTest, FirstLaunchWithThreeHeroesStoresTheEightKeysInDeclarationOrder) {
    SaveDataManager* manager = Launch(3);
    SaveData expected;
    // The fill gives one entry per hero and marks hero 0 as owned, so three heroes give true,
    // false, false.
    expected.BoughtHeroes = {true, false, false};
    EXPECT_EQ(manager->GetSaveData(), expected);
    EXPECT_FALSE(Store().HasKey(Key()));  // nothing is written before a lifecycle moment

    Platform::Engine::Get().SendApplicationPause(true);
    const std::string json = StoredJson();
    EXPECT_EQ(json,
              R"({"HighestScore":0,"Gems":0,"CurrentHero":0,"AudioMuted":false,"BoughtHeroes":[true,false,false],)"
              R"("DailyGemsCurrentTier":0,"DailyGemsLastClaimDate":0,"DailyGemsFutureClaimSeenDate":0})");
    // Parsed as ordered_json because the plain json type sorts its keys by name, which would hide
    // a change in their order.
    const auto document = nlohmann::ordered_json::parse(json);
    std::vector<std::string> keys;
    for (const auto& item : document.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"HighestScore", "Gems", "CurrentHero", "AudioMuted", "BoughtHeroes",
                                              "DailyGemsCurrentTier", "DailyGemsLastClaimDate",
                                              "DailyGemsFutureClaimSeenDate"}));
    EXPECT_EQ(document["HighestScore"], 0);
    EXPECT_EQ(document["Gems"], 0);
    EXPECT_EQ(document["CurrentHero"], 0);
    EXPECT_EQ(document["AudioMuted"], false);
    EXPECT_EQ(document["BoughtHeroes"], nlohmann::ordered_json::parse("[true,false,false]"));
    EXPECT_EQ(document["DailyGemsCurrentTier"], 0);
    EXPECT_EQ(document["DailyGemsLastClaimDate"], 0);
    EXPECT_EQ(CountLogged(Platform::LogType::Warning) + CountLogged(Platform::LogType::Error), 0);
}

TEST_F(SaveDataManagerTest, EveryFieldIsReadBackByTheNextStart) {
    SaveDataManager* manager = Launch(4);
    manager->SetHighestScore(1234);
    manager->SetGems(567);
    manager->SetCurrentHero(2);
    manager->SetAudioMuted(true);
    // Writes through the returned list into the live record; there is no setter for a single hero.
    // The expectation after the restart shows that the change was saved.
    manager->GetBoughtHeroes()[2] = true;
    manager->SetDailyGemsCurrentTier(3);
    // Far above the 32-bit range, so the round trip fails if this field is narrowed to an int
    // anywhere on the way.
    manager->SetDailyGemsLastClaimDate(133800000000000000LL);
    const SaveData before = manager->GetSaveData();

    manager = Relaunch(4);
    EXPECT_EQ(manager->GetSaveData(), before);
    EXPECT_EQ(manager->GetSaveData().BoughtHeroes, (std::vector<bool>{true, false, true, false}));
}

TEST_F(SaveDataManagerTest, GemsSetterRaisesOnGemsChangeEveryTimeAndNoSetterSaves) {
    SaveDataManager* manager = Launch();
    int raised = 0;
    // Connected after Launch, so whatever start-up does to the gems is not counted.
    const Platform::Connection listening = SaveDataManager::OnGemsChange().Connect([&] { ++raised; });
    manager->SetGems(5);
    manager->SetGems(5);  // the same value still raises
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(manager->GetGems(), 5);
    manager->SetHighestScore(9);
    manager->SetCurrentHero(1);
    manager->SetAudioMuted(true);
    manager->SetDailyGemsCurrentTier(1);
    manager->SetDailyGemsLastClaimDate(1);
    EXPECT_EQ(raised, 2);
    EXPECT_FALSE(Store().HasKey(Key()));
}

TEST_F(SaveDataManagerTest, AddingGemsHoldsTheBalanceInItsRange) {
    // Starts one below the largest int, so the first added gem lands exactly on the limit and the
    // second would pass it.
    PutStored(Encrypted(Whole(R"({"Gems":2147483646})")));
    SaveDataManager* manager = Launch();
    int raised = 0;
    const Platform::Connection listening = SaveDataManager::OnGemsChange().Connect([&] { ++raised; });
    manager->AddGems(1);
    EXPECT_EQ(manager->GetGems(), 2147483647);
    manager->AddGems(1);  // a star on a full balance: no wrap to a negative balance
    EXPECT_EQ(manager->GetGems(), 2147483647);
    EXPECT_EQ(raised, 2);  // still announced, as every set is
    manager->AddGems(-900);
    // 2147483647 - 900 = 2147482747: holding the balance at the top loses the surplus gem but
    // leaves later sums exact.
    EXPECT_EQ(manager->GetGems(), 2147482747);
    manager->SetGems(-2147483647);
    manager->AddGems(-900);
    // -2147483647 - 900 would pass the lower limit, so the balance stops at the smallest int. It
    // is written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(manager->GetGems(), -2147483647 - 1);
}

TEST_F(SaveDataManagerTest, SavesWhenPausedLosingFocusOrQuittingOnly) {
    SaveDataManager* manager = Launch();
    Platform::Engine& engine = Platform::Engine::Get();
    // Reads the shared store's memory, with -1 standing for a record that was never stored. The
    // last check of the test goes through StoredJson to see the file as well.
    const auto storedGems = [&]() -> int {
        if (!Store().HasKey(Key())) return -1;
        return nlohmann::json::parse(*EncryptionHelper::Decrypt(Store().GetString(Key())))["Gems"].get<int>();
    };
    manager->SetGems(1);
    // The opposite halves of the two signals, resuming and gaining focus, and plain frames must
    // all leave the store untouched.
    engine.SendApplicationPause(false);
    engine.SendApplicationFocus(true);
    Step(3);
    EXPECT_EQ(storedGems(), -1);
    engine.SendApplicationPause(true);
    EXPECT_EQ(storedGems(), 1);
    manager->SetGems(2);
    engine.SendApplicationFocus(false);
    EXPECT_EQ(storedGems(), 2);
    manager->SetGems(3);
    engine.SendApplicationQuit();
    EXPECT_EQ(storedGems(), 3);
    manager->SetGems(4);
    EXPECT_TRUE(manager->Save());
    EXPECT_EQ(storedGems(), 4);
    EXPECT_EQ(nlohmann::json::parse(StoredJson())["Gems"], 4);  // and it is on disk
}

TEST_F(SaveDataManagerTest, LoadReplacesTheLiveRecord) {
    SaveDataManager* manager = Launch();
    manager->SetGems(10);
    manager->Save();
    manager->SetGems(99);
    // The record goes back to the 10 that was saved, and the unsaved 99 is lost: Load does not
    // merge.
    manager->Load();
    EXPECT_EQ(manager->GetGems(), 10);
}

TEST_F(SaveDataManagerTest, StartUpFillExtendsShortListsAndKeepsLongOnes) {
    PutStored(Encrypted(Whole(R"({"BoughtHeroes":[false]})")));
    // One stored entry grows to three, and hero 0 turns from false to true, since the first hero
    // is owned whatever was stored.
    EXPECT_EQ(Launch(3)->GetBoughtHeroes(), (std::vector<bool>{true, false, false}));
    Platform::Engine::Get().Reset();  // a stop without a save
    ResetStatics();
    PutStored(Encrypted(Whole(R"({"BoughtHeroes":[false,true,false,true,true]})")));
    // Five entries stay five although the scene has three heroes, so ownership of heroes the scene
    // does not define survives.
    EXPECT_EQ(Launch(3)->GetBoughtHeroes(), (std::vector<bool>{true, true, false, true, true}));
}

TEST_F(SaveDataManagerTest, WithoutGameDefinitionsHeroZeroIsStillOwned) {
    EXPECT_EQ(Launch(0)->GetBoughtHeroes(), std::vector<bool>{true});
    EXPECT_EQ(CountLogged(Platform::LogType::Error), 1);  // "No hay GameDef en la escena!"
}

// Stored values, damaged or odd, and what the next start makes of them.
struct StoredCase {
    const char* name;
    std::string stored;
    SaveData expected;       // after the start-up fill with three heroes
    bool kept;               // the stored value is kept aside (and one warning logged)
    int otherWarnings = 0;   // warnings of the start-up fill
    std::string storeKey = {};  // where the value is stored (empty: the record's own key)
    std::string check = {};     // the record's check, stored beside it (empty: none, as older versions)
};

// Found by gtest through argument-dependent lookup, so it must stay in the namespace of
// StoredCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

SaveData Fresh() {
    SaveData d;
    d.BoughtHeroes = {true, false, false};
    return d;
}

// Applies the change to the fresh three-hero record, so a case states only the fields in which its
// result differs from a first launch.
SaveData With(auto&& change) {
    SaveData d = Fresh();
    change(d);
    return d;
}

// A stored value whose last padding byte decrypts above 16: flipping a bit of the block before the last
// flips the same bit of the last plaintext block.
std::string WithBadPadding(const std::string& cipherText) {
    auto bytes = *Platform::Base64::Decode(cipherText);
    // With 16-byte blocks, size - 17 is the last byte of the block before the last, and so acts on
    // the padding byte. Padding runs from 1 to 16 and never has bit 0x20 set, so the flip adds 32:
    // a 5 becomes 37.
    bytes[bytes.size() - 17] ^= 0x20;
    return Platform::Base64::Encode(bytes);
}

std::string WithGarbledFirstBlock(const std::string& cipherText) {
    auto bytes = *Platform::Base64::Decode(cipherText);
    // The masks run from 0x5A to 0x69 and none is zero, so all 16 bytes change. The damage does
    // not reach the end of a long text, so its padding still passes and the failure has to be
    // found in the decrypted text.
    for (std::size_t i = 0; i < 16; ++i) bytes[i] ^= static_cast<std::uint8_t>(0x5A + i);
    return Platform::Base64::Encode(bytes);
}

std::string CheckOf(const std::string& value) {
    std::string check;
    EXPECT_TRUE(EncryptionHelper::Check(value, check));
    return check;
}

// The value with one bit of its cipher bytes flipped.
std::string WithFlippedBit(const std::string& cipherText, std::size_t bit) {
    auto bytes = *Platform::Base64::Decode(cipherText);
    // Bit 3 changes byte 0 with mask 8, and bit 100 changes byte 12 with mask 16. The remainder
    // keeps the index inside the value when the bit number is larger than its length.
    bytes[bit / 8 % bytes.size()] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    return Platform::Base64::Encode(bytes);
}

std::vector<StoredCase> StoredCases() {
    // The table is built when gtest registers the parameterised tests, before a fixture's SetUp
    // has run, so the defaults must be set here too.
    EncryptionHelper::ResetToDefaults();
    // Has no DailyGemsFutureClaimSeenDate, yet the Good case expects it to count as read whole:
    // that key alone may be absent without the value being kept aside.
    const std::string good = Encrypted(R"({"HighestScore":7,"Gems":30,"CurrentHero":1,"AudioMuted":true,)"
                                       R"("BoughtHeroes":[true,true,false],"DailyGemsCurrentTier":2,)"
                                       R"("DailyGemsLastClaimDate":133800000000000000})");
    const SaveData goodRecord = With([](SaveData& d) {
        d.HighestScore = 7;
        d.Gems = 30;
        d.CurrentHero = 1;
        d.AudioMuted = true;
        d.BoughtHeroes = {true, true, false};
        d.DailyGemsCurrentTier = 2;
        d.DailyGemsLastClaimDate = 133800000000000000LL;
    });
    std::string spaced = good;
    std::replace(spaced.begin(), spaced.end(), '+', ' ');
    // In each row the flag after the expected record says whether the stored text must survive
    // under an unreadable key. It can be true although most fields were read, as in WrongTypes,
    // where Gems is 5 and the rest falls back to defaults. Rows with a check pair it with a value:
    // the check of the good text must also accept that text with its plus signs turned into
    // spaces, but must refuse a different record that decrypts well.
    return {
        {"Good", good, goodRecord, false},
        {"PlusSignsAsSpaces", spaced, goodRecord, false},
        {"BadBase64", "%%% not Base64 %%%", Fresh(), true},
        {"Base64WithLineBreaks", good.substr(0, 20) + "\r\n" + good.substr(20), Fresh(), true},
        {"EmptyValue", "", Fresh(), true},
        {"TruncatedCipherText", good.substr(0, good.size() - 8), Fresh(), true},
        {"WrongPadding", WithBadPadding(good), Fresh(), true},
        {"GarbageThatDecrypts", WithGarbledFirstBlock(good), Fresh(), true},
        {"DecryptsToNonJson", Encrypted("this is not JSON"), Fresh(), true},
        {"DecryptsToEmptyText", Encrypted(""), Fresh(), true},
        {"DecryptsToArray", Encrypted("[1,2,3]"), Fresh(), true},
        {"DecryptsToTruncatedJson", Encrypted(R"({"Gems":5,"High)"), Fresh(), true},
        {"WrongTypes", Encrypted(R"({"HighestScore":"12","Gems":5,"CurrentHero":true,"AudioMuted":1,)"
                                 R"("BoughtHeroes":{"0":true},"DailyGemsCurrentTier":null,"DailyGemsLastClaimDate":"x"})"),
         With([](SaveData& d) { d.Gems = 5; }), true},
        {"OutOfRange", Encrypted(R"({"HighestScore":10,"Gems":4294967296,"CurrentHero":-2147483649,)"
                                 R"("DailyGemsLastClaimDate":9223372036854775807})"),
         With([](SaveData& d) {
             // Gems is 2^32 and CurrentHero is one below the smallest int, so both fall back to 0,
             // while the largest 64-bit date is accepted. Cutting 4294967296 down to 32 bits would
             // give 0 too, so it is the kept flag that shows the value was refused.
             d.HighestScore = 10;
             d.DailyGemsLastClaimDate = INT64_MAX;
         }),
         true},
        {"FractionalNumber", Encrypted(R"({"Gems":2.5,"HighestScore":40.0})"),
         With([](SaveData& d) { d.HighestScore = 40; }), true},
        {"NonBoolHeroEntry", Encrypted(R"({"BoughtHeroes":[true,"yes",true]})"),
         With([](SaveData& d) { d.BoughtHeroes = {true, false, true}; }), true},
        // Read whole, or not: what is not read whole is kept, though the rest is read.
        {"MergedKeys", Encrypted(R"({"HighestScore":7,"GemsrentHero":30,"AudioMuted":true,"BoughtHeroes":[true,true],)"
                                 R"("DailyGemsCurrentTier":2,"DailyGemsLastClaimDate":5})"),
         With([](SaveData& d) {
             // The joined key matches no field, so Gems and CurrentHero keep their default of 0
             // while the fields around it are still read. The two stored heroes are then filled up
             // to three.
             d.HighestScore = 7;
             d.AudioMuted = true;
             d.BoughtHeroes = {true, true, false};
             d.DailyGemsCurrentTier = 2;
             d.DailyGemsLastClaimDate = 5;
         }),
         true},
        {"MissingField", Encrypted(R"({"HighestScore":7,"Gems":30,"CurrentHero":0,"AudioMuted":false,)"
                                   R"("DailyGemsCurrentTier":1,"DailyGemsLastClaimDate":0})"),
         With([](SaveData& d) {
             // BoughtHeroes is the absent field here. The start-up fill supplies it, so the
             // expected list is the one With starts from.
             d.HighestScore = 7;
             d.Gems = 30;
             d.DailyGemsCurrentTier = 1;
         }),
         true},
        {"UnknownKey", Encrypted(Whole(R"({"Gems":5,"Coins":9})")), With([](SaveData& d) { d.Gems = 5; }), true},
        {"KeyGivenTwice", Encrypted(R"({"Gems":1,)" + Whole(R"({"Gems":5})").substr(1)),
         With([](SaveData& d) { d.Gems = 5; }), true},
        {"EmptyObject", Encrypted("{}"), Fresh(), true},
        {"DamagedStoreKeyName", good, Fresh(), false, 0, "com.velk.skarm"},
        // With the check beside the record: a value that is not the one checked is not read, however
        // well it decrypts.
        {"CheckMatches", good, goodRecord, false, 0, {}, CheckOf(good)},
        {"CheckMatchesWithPlusSignsAsSpaces", spaced, goodRecord, false, 0, {}, CheckOf(good)},
        {"AnotherRecordUnderTheCheck", Encrypted(Whole(R"({"Gems":99999,"BoughtHeroes":[true,true,true]})")), Fresh(),
         true, 0, {}, CheckOf(good)},
        {"OneBitFlippedInTheFirstBlock", WithFlippedBit(good, 3), Fresh(), true, 0, {}, CheckOf(good)},
        {"OneBitFlippedInTheLastBlock", WithFlippedBit(good, 8 * (Platform::Base64::Decode(good)->size() - 1)), Fresh(),
         true, 0, {}, CheckOf(good)},
        {"CheckDamaged", good, Fresh(), true, 0, {}, CheckOf(WithFlippedBit(good, 100))},
        {"CheckNotBase64", good, Fresh(), true, 0, {}, "%%% not a check %%%"},
        // Read whole, then mended by the start-up fill.
        {"HeroesShorter", Encrypted(Whole(R"({"BoughtHeroes":[true]})")), Fresh(), false},
        {"HeroesLonger", Encrypted(Whole(R"({"BoughtHeroes":[false,false,true,true]})")),
         With([](SaveData& d) { d.BoughtHeroes = {true, false, true, true}; }), false},
        {"CurrentHeroPastTheHeroes", Encrypted(Whole(R"({"CurrentHero":5,"Gems":8})")),
         With([](SaveData& d) { d.Gems = 8; }), false, 1},
        {"CurrentHeroNegative", Encrypted(Whole(R"({"CurrentHero":-1})")), Fresh(), false, 1},
        {"CurrentHeroNotOwned", Encrypted(Whole(R"({"CurrentHero":2,"BoughtHeroes":[true,true,false]})")),
         With([](SaveData& d) { d.BoughtHeroes = {true, true, false}; }), false, 1},
        {"OwnedListUnusableSoCurrentHeroIsNotOwned", Encrypted(Whole(R"({"CurrentHero":1,"BoughtHeroes":"all"})")),
         Fresh(), true, 1},
        {"NegativeValuesAreKept", Encrypted(Whole(R"({"Gems":-3,"HighestScore":-1})")),
         With([](SaveData& d) {
             // Negative gems and scores pass with no warning, unlike a negative CurrentHero, which
             // has to index the hero list and is set back to 0.
             d.Gems = -3;
             d.HighestScore = -1;
         }),
         false},
    };
}

class StoredValue : public SaveDataManagerTest, public ::testing::WithParamInterface<StoredCase> {};

// Plants the value, starts once and checks the record, the warnings and the kept copy; then it
// saves by quitting and starts twice more to show that the state has settled.
TEST_P(StoredValue, GivesTheRightRecordAndKeepsWhatCouldNotBeRead) {
    const StoredCase& c = GetParam();
    const std::string storeKey = c.storeKey.empty() ? Key() : c.storeKey;
    if (c.storeKey.empty()) {
        PutStored(c.stored, c.check);
    } else {
        // PutStored writes under the record's own key, so a value under another name is stored by
        // hand with the same save and reopen.
        Store().SetString(storeKey, c.stored);
        ASSERT_TRUE(Store().Save());
        ASSERT_TRUE(Store().Open(dir.string()));
    }
    logged.clear();
    SaveDataManager* manager = Launch(3);
    EXPECT_EQ(manager->GetSaveData(), c.expected);
    // One warning for the value kept aside, one for keys of the store the game does not know.
    const int storeWarnings = (c.kept ? 1 : 0) + (c.storeKey.empty() ? 0 : 1);
    // OwnedListUnusableSoCurrentHeroIsNotOwned gives 1 + 0 + 1 = 2: one for the value kept aside
    // and one for the hero set back. DamagedStoreKeyName gives 0 + 1 + 0 = 1.
    EXPECT_EQ(CountLogged(Platform::LogType::Warning), storeWarnings + c.otherWarnings);
    EXPECT_EQ(CountLogged(Platform::LogType::Error), 0);
    const std::string keptKey = JsonSerialization::UnreadableKey(1);
    EXPECT_EQ(Store().HasKey(keptKey), c.kept);
    if (c.kept) {
        EXPECT_EQ(Store().GetString(keptKey), c.stored);  // byte for byte
        ASSERT_FALSE(logged.empty());
        // Looks at the first entry, so the warning about the kept value must be logged before
        // those of the start-up fill.
        EXPECT_NE(logged.front().message.find(keptKey), std::string::npos) << logged.front().message;
    }
    if (!c.storeKey.empty()) {
        ASSERT_FALSE(logged.empty());
        EXPECT_NE(logged.front().message.find(c.storeKey), std::string::npos) << logged.front().message;
    }

    // The game goes on: a save and two more starts read the saved record, keep no second copy and leave
    // what was kept alone.
    manager->SetGems(77);
    const SaveData saved = manager->GetSaveData();
    manager = Relaunch(3);
    EXPECT_EQ(manager->GetSaveData(), saved);
    // The save wrote the record's check beside it (also for a store that had none).
    EXPECT_TRUE(EncryptionHelper::CheckMatches(Store().GetString(Key()), Store().GetString(JsonSerialization::CheckKey())));
    manager = Relaunch(3);
    EXPECT_EQ(manager->GetSaveData(), saved);
    // Relaunch cleared the log, so this counts the third start alone. The unknown key is still in
    // the store and is reported again, while the kept value causes no further warning.
    EXPECT_EQ(CountLogged(Platform::LogType::Warning), c.storeKey.empty() ? 0 : 1);
    // The first free slot must stay empty: slot 2 if the first start filled slot 1, otherwise slot
    // 1.
    EXPECT_FALSE(Store().HasKey(JsonSerialization::UnreadableKey(c.kept ? 2 : 1)));
    if (c.kept) {
        EXPECT_EQ(Store().GetString(keptKey), c.stored);
    }
    if (!c.storeKey.empty()) {
        EXPECT_EQ(Store().GetString(c.storeKey), c.stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StoredValue, ::testing::ValuesIn(StoredCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SaveDataManagerTest, ASecondUnreadableValueDoesNotOverwriteTheFirst) {
    PutStored("first garbage");
    Launch();
    EXPECT_EQ(Store().GetString(JsonSerialization::UnreadableKey(1)), "first garbage");
    // A start that ends before any save meets the same value again: it is not kept twice.
    Platform::Engine::Get().Reset();
    // The engine was reset without a quit, so the record's own key still holds the garbage when
    // the store is opened again.
    ResetStatics();
    ASSERT_TRUE(Store().Open(dir.string()));
    Launch();
    EXPECT_FALSE(Store().HasKey(JsonSerialization::UnreadableKey(2)));

    Relaunch();  // the quit saved a fresh record
    // Replaces the record that the quit has just saved, so the next start meets a new unreadable
    // value while slot 1 is taken.
    PutStored(Encrypted("second garbage"));
    logged.clear();
    Launch();
    EXPECT_EQ(CountLogged(Platform::LogType::Warning), 1);
    EXPECT_EQ(Store().GetString(JsonSerialization::UnreadableKey(1)), "first garbage");
    // Encrypts the text a second time to compare, which relies on the same text giving the same
    // result under the same settings.
    EXPECT_EQ(Store().GetString(JsonSerialization::UnreadableKey(2)), Encrypted("second garbage"));
    Relaunch();
    EXPECT_EQ(Store().GetString(JsonSerialization::UnreadableKey(1)), "first garbage");
    EXPECT_EQ(Store().GetString(JsonSerialization::UnreadableKey(2)), Encrypted("second garbage"));
}

TEST_F(SaveDataManagerTest, AGarbageStoreFileIsKeptThroughTwoFurtherRuns) {
    Launch()->SetGems(12);
    Relaunch();
    const std::string garbage = "\x00\x01 not a preferences file \xFF";
    {
        std::ofstream out(dir / "prefs.json", std::ios::binary | std::ios::trunc);
        out << garbage;
    }
    // A reset and not a Relaunch, because the quit would save over the file that has just been
    // replaced.
    Platform::Engine::Get().Reset();
    ResetStatics();
    logged.clear();
    ASSERT_TRUE(Store().Open(dir.string()));
    SaveDataManager* manager = Launch();
    EXPECT_EQ(manager->GetSaveData(), Fresh());
    EXPECT_EQ(CountLogged(Platform::LogType::Warning), 1);
    Relaunch();
    Relaunch();
    EXPECT_EQ(CountLogged(Platform::LogType::Warning), 0);
    EXPECT_EQ(ReadAll(dir / "prefs.json.unreadable-1"), garbage);
}

} // namespace

namespace {

// A save that fails is known to the game (so the player can be told) until a later save succeeds; the
// event says when that changes, not at every save.
TEST_F(SaveDataManagerTest, AFailedSaveIsKnownToTheGameUntilASaveSucceeds) {
    FailingWrites medium;
    Store().SetFileSystem(&medium);
    // Opened again so that the store works through the new medium; SetUp had opened it before the
    // medium was set.
    ASSERT_TRUE(Store().Open(dir.string()));
    SaveDataManager* manager = Launch();
    int changes = 0;
    const Platform::Connection listening = SaveDataManager::OnRecordKeptChange().Connect([&] { ++changes; });
    EXPECT_TRUE(manager->IsRecordKept());

    medium.failWrites = true;
    manager->SetGems(7);
    EXPECT_FALSE(manager->Save());
    EXPECT_FALSE(manager->IsRecordKept());
    EXPECT_FALSE(manager->Save());
    // Two failed saves raise one event, since only the first changes the state from kept to not
    // kept. The later success is the second change.
    EXPECT_EQ(changes, 1);

    medium.failWrites = false;
    EXPECT_TRUE(manager->Save());
    EXPECT_TRUE(manager->IsRecordKept());
    EXPECT_EQ(changes, 2);
    // Reads through the same medium but with a store of its own, so the 7 must come from the file.
    Platform::PreferencesStore onDisk(&medium);
    ASSERT_TRUE(onDisk.Open(dir.string()));
    EXPECT_EQ(nlohmann::json::parse(*EncryptionHelper::Decrypt(onDisk.GetString(Key())))["Gems"], 7);
}

TEST_F(SaveDataManagerTest, AStoreThatCannotSaveKeepsNothingFromTheStart) {
    FailingWrites medium;  // the POSIX medium, in the browser's build too
    Store().Close();
    Store().SetFileSystem(&medium);
    // An ordinary file takes the path where the store needs a directory, so Open fails without any
    // write being made to fail.
    std::ofstream(dir / "in-the-way") << "a file where the data directory should be";
    EXPECT_FALSE(Store().Open((dir / "in-the-way").string()));
    // No save has been tried yet: the manager has to report at launch that the record is not being
    // kept.
    EXPECT_FALSE(Launch()->IsRecordKept());
}

// An unreadable stored value whose keeping save fails is not said to be kept: the file still holds it
// under the record's own key, and the next save that succeeds keeps it under its unreadable key.
TEST_F(SaveDataManagerTest, AnUnreadableValueIsNotSaidToBeKeptWhenTheSaveThatKeepsItFails) {
    FailingWrites medium;
    Store().Close();
    Store().SetFileSystem(&medium);
    ASSERT_TRUE(Store().Open(dir.string()));
    // Planted while writes still work. They are made to fail only afterwards, so the launch can
    // read the garbage but cannot store its copy.
    PutStored("garbage");
    medium.failWrites = true;
    logged.clear();
    SaveDataManager* manager = Launch();
    ASSERT_EQ(CountLogged(Platform::LogType::Warning), 1);
    // Searched by type, because the log also holds entries that are not warnings and the order is
    // not what is tested here.
    const auto warning = std::find_if(logged.begin(), logged.end(),
                                      [](const Entry& entry) { return entry.type == Platform::LogType::Warning; });
    EXPECT_EQ(warning->message.find("is kept unchanged"), std::string::npos) << warning->message;
    EXPECT_NE(warning->message.find("could not be saved under \"" + JsonSerialization::UnreadableKey(1) + "\" yet"),
              std::string::npos)
        << warning->message;
    {
        // While the copy is unsaved the file must still hold the original under the record's key,
        // or stopping now would lose it.
        Platform::PreferencesStore onDisk(&medium);
        ASSERT_TRUE(onDisk.Open(dir.string()));
        EXPECT_EQ(onDisk.GetString(Key()), "garbage");
    }
    medium.failWrites = false;
    // This save puts both the new record and the waiting copy on the disk, so the garbage is found
    // under its unreadable key afterwards.
    ASSERT_TRUE(manager->Save());
    Platform::PreferencesStore onDisk(&medium);
    ASSERT_TRUE(onDisk.Open(dir.string()));
    EXPECT_EQ(onDisk.GetString(JsonSerialization::UnreadableKey(1)), "garbage");
}

} // namespace
