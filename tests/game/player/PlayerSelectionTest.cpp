/*
 * Checks which hero child a PlayerSelection leaves active after its first frame, after browsing
 * and after direct selection, and how it looks up shop data. Each test fills the player record if
 * it needs one, calls MakeSelection and, where the shown hero matters, runs a Step so that the
 * record's hero is applied. Shown() then lists the active children. The selection and the record
 * keep static state, so both are reset before and after each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/config/Game.h"
#include "game/player/PlayerSelection.h"
#include "game/progression/SaveDataManager.h"
#include "support/TestWorld.h"

namespace {
using Velk::Games::Skarn::Game;
using Velk::Games::Skarn::PlayerSelection;
using Velk::Games::Skarn::SaveDataManager;

// A scene with the definitions, a fresh player record (the preferences store is not opened) and a
// selection object with the given number of hero children.
class PlayerSelectionTest : public Testing::TestWorld {
protected:
    Game* game = nullptr;
    SaveDataManager* saveData = nullptr;
    PlayerSelection* selection = nullptr;

    void SetUp() override {
        TestWorld::SetUp();
        PlayerSelection::ResetForTests();
        SaveDataManager::ResetForTests();
        game = Make("GameDef")->AddComponent<Game>();
        // Each entry is name, speed and price, and its position is the hero index: hero 3 is Bolt
        // at 900. Valid indexes are therefore 0 to 3.
        game->charactersShopData = {{"Pip", 9.0f, 0}, {"Brisk", 10.0f, 150}, {"Quill", 11.0f, 400},
                                    {"Bolt", 12.5f, 900}};
        saveData = Make("SaveDataManager")->AddComponent<SaveDataManager>();
    }
    void TearDown() override {
        TestWorld::TearDown();
        PlayerSelection::ResetForTests();
        SaveDataManager::ResetForTests();
    }

    // Builds the selection with heroCount children; its first frame has not run yet.
    void MakeSelection(int heroCount) {
        Platform::GameObject* root = Make("PlayerSelection");
        // The children are made before the component is added, so HeroesCount() is already right
        // before the first frame.
        for (int i = 0; i < heroCount; ++i) Make("Hero" + std::to_string(i), root);
        selection = root->AddComponent<PlayerSelection>();
    }

    // Indexes of the active children.
    std::vector<int> Shown() const {
        // A list rather than one index, so that two heroes shown at once, or none, can be told
        // from the right one.
        std::vector<int> shown;
        const Platform::Transform& t = selection->GetTransform();
        for (std::size_t i = 0; i < t.GetChildCount(); ++i) {
            if (t.GetChild(i)->GetGameObject().IsActiveSelf()) shown.push_back(static_cast<int>(i));
        }
        return shown;
    }
};

TEST_F(PlayerSelectionTest, RegistersAndShowsTheRecordsHeroBeforeItsFirstFrame) {
    saveData->GetBoughtHeroes() = {true, false, true, false};
    saveData->SetCurrentHero(2);
    MakeSelection(4);
    EXPECT_EQ(PlayerSelection::Instance(), selection);
    EXPECT_EQ(selection->HeroesCount(), 4);
    Step();
    EXPECT_EQ(selection->IndexPlayer(), 2);
    EXPECT_EQ(Shown(), std::vector<int>{2});
}

struct BrowseCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    int heroes;
    // Passed to SelectPlayer as it is, so it may lie outside the hero range.
    int start;
    const char* moves;  // 'L' and 'R', in order
    std::vector<int> shown;
};

class PlayerSelectionBrowseTest : public PlayerSelectionTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(PlayerSelectionBrowseTest, ShowsExactlyTheHeroBrowsedTo) {
    const BrowseCase& c = GetParam();
    MakeSelection(c.heroes);
    // Must come before SelectPlayer, because the first frame shows the record's hero and would
    // replace the case's start.
    Step();
    selection->SelectPlayer(c.start);
    for (const char* m = c.moves; *m != '\0'; ++m) {
        if (*m == 'L') selection->MoveToLeftPlayer();
        if (*m == 'R') selection->MoveToRightPlayer();
    }
    EXPECT_EQ(Shown(), c.shown);
}

// The expected heroes follow a wrap modulo the hero count, even from an invalid start: 7 + 1 = 8
// gives 0 of 4, and -1 - 1 = -2 gives 2. C++'s % alone would leave -2 there. Selecting directly
// does not wrap, so 7 and -1 show no hero.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerSelectionBrowseTest,
    ::testing::Values(BrowseCase{"RightFromLastWrapsToFirst", 4, 3, "R", {0}},
                      BrowseCase{"LeftFromFirstWrapsToLast", 4, 0, "L", {3}},
                      BrowseCase{"StepsInside", 4, 1, "RRL", {2}},
                      BrowseCase{"FullTurnComesBack", 4, 2, "RRRR", {2}},
                      BrowseCase{"SingleHeroRight", 1, 0, "R", {0}},
                      BrowseCase{"SingleHeroLeft", 1, 0, "LL", {0}},
                      BrowseCase{"SelectOutOfRangeHidesAll", 4, 7, "", {}},
                      BrowseCase{"SelectNegativeHidesAll", 4, -1, "", {}},
                      BrowseCase{"BrowsingFromOutOfRangeLandsOnAHero", 4, 7, "R", {0}},
                      BrowseCase{"BrowsingLeftFromNegativeLandsOnAHero", 4, -1, "L", {2}},
                      BrowseCase{"NoHeroesDoesNothing", 0, 0, "LR", {}}),
    [](const ::testing::TestParamInfo<BrowseCase>& p) { return std::string(p.param.name); });

TEST_F(PlayerSelectionTest, ClosingTheShopAfterBrowsingShowsTheSelectedHeroAgain) {
    saveData->GetBoughtHeroes() = {true, true, false, false};
    saveData->SetCurrentHero(1);
    MakeSelection(4);
    Step();
    selection->MoveToRightPlayer();  // to Quill, not owned
    selection->MoveToRightPlayer();
    ASSERT_EQ(Shown(), std::vector<int>{3});
    // Browsing from 1 to 3 has not changed the record, so it still names hero 1.
    selection->SelectPlayer(saveData->GetCurrentHero());
    EXPECT_EQ(Shown(), std::vector<int>{1});
}

TEST_F(PlayerSelectionTest, ARecordNamingNoHeroFallsBackToHeroZero) {
    // One index just past the last of four heroes and one below zero.
    for (int stored : {4, -3}) {
        saveData->SetCurrentHero(stored);
        MakeSelection(4);
        // Cleared after the build, so the single warning expected below has to come from the first
        // frame.
        logged.clear();
        Step();
        EXPECT_EQ(Shown(), std::vector<int>{0}) << stored;
        EXPECT_EQ(saveData->GetCurrentHero(), 0) << "the path takes its speed from the record";
        EXPECT_EQ(CountLogged(Platform::LogType::Warning), 1);
        // The old selection is destroyed and its static instance cleared, so the second value
        // starts with a new one.
        Platform::Destroy(&selection->GetGameObject());
        Step();
        PlayerSelection::ResetForTests();
    }
}

// No frame is run, so the lookups must work before a hero is shown. Unlike browsing they don't
// wrap: an index outside 0 to 3 throws.
TEST_F(PlayerSelectionTest, ShopDataLookupsFollowTheHeroIndex) {
    MakeSelection(4);
    EXPECT_EQ(selection->GetNameForHero(0), "Pip");
    EXPECT_EQ(selection->GetPriceForHero(0), 0);
    EXPECT_EQ(selection->GetNameForHero(3), "Bolt");
    EXPECT_EQ(selection->GetPriceForHero(3), 900);
    EXPECT_THROW(selection->GetPriceForHero(4), std::out_of_range);
    EXPECT_THROW(selection->GetPriceForHero(-1), std::out_of_range);
    EXPECT_THROW(selection->GetNameForHero(4), std::out_of_range);
}

} // namespace
