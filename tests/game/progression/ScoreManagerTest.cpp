#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/utils/EncryptionHelper.h"
#include "platform/core/Application.h"
#include "platform/storage/PreferencesStore.h"

#include "game/config/Game.h"
#include "game/flow/GameManager.h"
#include "game/path/PathGenerator.h"
#include "game/progression/SaveDataManager.h"
#include "game/progression/ScoreManager.h"
#include "support/EventRaiser.h"
#include "support/SoundRig.h"
#include "support/TestWorld.h"
#include "support/ScratchFolder.h"

namespace {
using Testing::SoundRig;
using Velk::Games::Skarn::GameManager;
using Velk::Games::Skarn::PathGenerator;
using Velk::Games::Skarn::SaveDataManager;
using Velk::Games::Skarn::ScoreManager;

// A score manager, a player record and the sound objects; runs are started and ended through the game
// manager's events, and pieces are recycled by raising the path's event.
class ScoreManagerTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        ResetStatics();
        {
            Platform::Engine::BuildScope scope;
            auto* game = Make("GameDef")->AddComponent<Velk::Games::Skarn::Game>();
            game->charactersShopData.resize(1);
            save = Make("SaveDataManager")->AddComponent<SaveDataManager>();
            score = Make("ScoreManager")->AddComponent<ScoreManager>();
            Make("GameManager")->AddComponent<GameManager>();
            sound.Build();
        }
        Step();
        // The level-up sound is asked for before OnScoreChange: the audio stage run here hands it over.
        subscriptions.push_back(ScoreManager::OnScoreChange().Connect([this] {
            SoundRig::Flush();
            if (sound.Count("LevelUp") > static_cast<int>(levelUps.size())) levelUps.push_back(score->CurrentScore());
        }));
        subscriptions.push_back(ScoreManager::OnScoreChange().Connect([this] { scoreChanges.push_back(score->CurrentScore()); }));
        subscriptions.push_back(ScoreManager::OnHighScoreChange().Connect([this] { ++highScoreChanges; }));
    }
    void TearDown() override {
        TestWorld::TearDown();
        ResetStatics();
    }
    static void ResetStatics() {
        Testing::EventRaiser::Reset(GameManager::OnStartGame());
        Testing::EventRaiser::Reset(GameManager::OnEndGame());
        Testing::EventRaiser::Reset(GameManager::OnContinueGame());
        Testing::EventRaiser::Reset(GameManager::OnResetGame());
        Testing::EventRaiser::Reset(PathGenerator::OnPathRotatedToEnd());
        Testing::EventRaiser::Reset(ScoreManager::OnScoreChange());
        Testing::EventRaiser::Reset(ScoreManager::OnHighScoreChange());
        Testing::EventRaiser::Reset(SaveDataManager::OnGemsChange());
        SaveDataManager::ResetForTests();
        ScoreManager::ResetForTests();
        GameManager::ResetForTests();
    }
    static void Pieces(int count) {
        for (int i = 0; i < count; ++i) Testing::EventRaiser::Raise(PathGenerator::OnPathRotatedToEnd());
    }
    // A whole run of `pieces` recycled pieces, ended by a crash.
    static void Run(int pieces) {
        Testing::EventRaiser::Raise(GameManager::OnStartGame());
        Pieces(pieces);
        Testing::EventRaiser::Raise(GameManager::OnEndGame());
    }

    Testing::SoundRig sound;
    SaveDataManager* save = nullptr;
    ScoreManager* score = nullptr;
    std::vector<int> levelUps;
    std::vector<int> scoreChanges;
    int highScoreChanges = 0;
};

TEST_F(ScoreManagerTest, OnlyPiecesRecycledDuringARunScore) {
    Pieces(3);
    EXPECT_EQ(score->CurrentScore(), 0);
    Run(7);
    Pieces(3);  // after the crash
    EXPECT_EQ(score->CurrentScore(), 7);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7}), scoreChanges) << "raised after every increase";
    Testing::EventRaiser::Raise(GameManager::OnResetGame());
    EXPECT_EQ(score->CurrentScore(), 0);
    Pieces(3);
    EXPECT_EQ(score->CurrentScore(), 0);
    EXPECT_EQ(PathGenerator::OnPathRotatedToEnd().Count(), 1u) << "only the do-nothing handler is left";
}

// The level-up sound plays at every multiple of 500 pieces: 500 and 1000, not 499 or 501; it is checked
// before OnScoreChange is raised.
TEST_F(ScoreManagerTest, TheLevelUpSoundPlaysEveryFiveHundredPieces) {
    subscriptions.push_back(ScoreManager::OnScoreChange().Connect([this] {
        if (score->CurrentScore() == 500) {
            EXPECT_EQ(levelUps.size(), 1u);
        }
    }));
    Run(1001);
    EXPECT_EQ((std::vector<int>{500, 1000}), levelUps);
}

// After a continue the score goes on from its value at the crash, and the levels follow the total.
TEST_F(ScoreManagerTest, AfterAContinueTheScoreKeepsCountingFromTheCrash) {
    Run(300);
    EXPECT_EQ(save->GetHighestScore(), 300);
    Testing::EventRaiser::Raise(GameManager::OnContinueGame());
    Pieces(250);
    EXPECT_EQ(score->CurrentScore(), 550);
    EXPECT_EQ((std::vector<int>{500}), levelUps);
    Testing::EventRaiser::Raise(GameManager::OnEndGame());
    EXPECT_EQ(save->GetHighestScore(), 550);
    EXPECT_EQ(highScoreChanges, 2);
}

// Strictly greater wins; an equal or lower score (a run, or the leaderboard's stored score) changes
// nothing and raises nothing.
TEST_F(ScoreManagerTest, TheBestScoreRisesOnlyWhenBeaten) {
    Run(0);
    EXPECT_EQ(save->GetHighestScore(), 0);
    EXPECT_EQ(highScoreChanges, 0) << "score 0 with a best of 0";
    Testing::EventRaiser::Raise(GameManager::OnResetGame());
    Run(80);
    EXPECT_EQ(highScoreChanges, 1);
    Testing::EventRaiser::Raise(GameManager::OnResetGame());
    Run(80);
    EXPECT_EQ(highScoreChanges, 1) << "an equal score";
    Testing::EventRaiser::Raise(GameManager::OnResetGame());
    Run(40);
    EXPECT_EQ(save->GetHighestScore(), 80);
    score->UpdateHighScore(120);  // a loaded leaderboard score above the stored best
    EXPECT_EQ(save->GetHighestScore(), 120);
    EXPECT_EQ(highScoreChanges, 2);
    score->UpdateHighScore(120);
    EXPECT_EQ(highScoreChanges, 2);
}

// Both values divide, so the content check refuses what a release build would divide by.
// A run's end saves the record at once (its gems and its best), so a crash or a kill after the run costs
// nothing; before, the record reached the disk only at pause, focus loss or quit.
TEST_F(ScoreManagerTest, ARunsEndPutsItsGemsAndItsBestOnTheDiskAtOnce) {
    namespace fs = std::filesystem;
    const std::string pattern = Testing::ScratchFolder("skarn-score");
    Platform::PreferencesStore& store = Platform::PreferencesStore::Shared();
    ASSERT_TRUE(store.Open(pattern));
    Testing::EventRaiser::Raise(GameManager::OnStartGame());
    save->AddGems(5);  // the run's stars
    Pieces(12);
    Testing::EventRaiser::Raise(GameManager::OnEndGame());

    Platform::PreferencesStore onDisk;
    ASSERT_TRUE(onDisk.Open(pattern));
    const auto clear = Velk::Utils::EncryptionHelper::Decrypt(onDisk.GetString(Platform::Application::Identifier()));
    ASSERT_TRUE(clear.has_value());
    const nlohmann::json record = nlohmann::json::parse(*clear);
    EXPECT_EQ(record["Gems"], 5);
    EXPECT_EQ(record["HighestScore"], 12);
    store.Close();
    fs::remove_all(pattern);
}

TEST(ScoreManagerAuthoring, ValuesThatDivideMustBePositive) {
    const struct {
        int points, factor;
        const char* message;
    } cases[] = {
        {1, 500, ""},
        {0, 500, "_pointsToAddOnNewPath: 0: must be a positive number of points per piece"},
        {-2, 500, "_pointsToAddOnNewPath: -2: must be a positive number of points per piece"},
        {1, 0, "_pointsFactorToLevelUp: 0: must be a positive number of pieces per level"},
    };
    for (const auto& c : cases) EXPECT_EQ(ScoreManager::CheckAuthoredValues(c.points, c.factor), c.message);
}

} // namespace
