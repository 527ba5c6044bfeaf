#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/GameBoot.h"
#include "framework/utils/JsonSerialization.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/progression/SaveData.h"
#include "game/progression/SaveDataManager.h"
#include "game/progression/ScoreManager.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferencesStore.h"

namespace {
using Velk::Games::Skarn::GameManager;
using Velk::Games::Skarn::PlayerController;
using Velk::Games::Skarn::SaveData;
using Velk::Games::Skarn::SaveDataManager;
using Velk::Games::Skarn::ScoreManager;

// The real main scene, headless at 60 frames per second with a fixed seed, played by the bot with a
// fresh player record in a scratch data directory.
class WholeGameTest : public ::testing::Test {
protected:
    static constexpr unsigned Seed = 7;
    static constexpr int RunsWanted = 5;
    static constexpr long long FrameCap = 60LL * 60 * 30;  // half an hour of game time

    void SetUp() override {
        dataDir = (std::filesystem::temp_directory_path() / ("skarn-whole-game-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dataDir);
        Skarn::App::BootOptions options;
        options.Seed = Seed;
        options.DataDir = dataDir;
        ASSERT_EQ(boot.Start(options), "");
        bot = Platform::GameObject::Create("AutoplayBot")->AddComponent<Skarn::App::AutoplayBot>(
            Seed, 0.15, Platform::FindObjectOfType<Velk::Games::Skarn::PlayerController>());
    }
    void TearDown() override {
        boot.Shutdown();
        std::filesystem::remove_all(dataDir);
    }

    std::string dataDir;
    Skarn::App::GameBoot boot;
    Skarn::App::AutoplayBot* bot = nullptr;
};

TEST_F(WholeGameTest, TheBotPlaysRunsThatEachEndInACrashAndTheRecordKeepsTheBest) {
    Platform::FrameLoop& loop = boot.Loop();
    ASSERT_TRUE(loop.Step());  // every script has started
    SaveDataManager* save = SaveDataManager::Instance();
    auto* runner = Platform::FindObjectOfType<PlayerController>();
    ASSERT_NE(save, nullptr);
    ASSERT_NE(runner, nullptr);
    const int gemsAtStart = save->GetGems();

    struct Watch {
        int crashes = 0;
        int gemChanges = 0;
        std::vector<int> scores;          // at each end of a run
        std::vector<int> crashesAtEnd;    // crashes seen when each run ended
        void Crash() { ++crashes; }
        void Gems() { ++gemChanges; }
        void End() {
            scores.push_back(ScoreManager::Instance()->CurrentScore());
            crashesAtEnd.push_back(crashes);
        }
    } watch;
    runner->OnCrashing.Add(&watch, &Watch::Crash);
    GameManager::OnEndGame.Add(&watch, &Watch::End);
    SaveDataManager::OnGemsChange.Add(&watch, &Watch::Gems);

    long long frames = 0;
    while (bot->RunsEnded() < RunsWanted && frames < FrameCap) {
        ASSERT_TRUE(loop.Step());
        ++frames;
    }
    ASSERT_EQ(bot->RunsEnded(), RunsWanted) << "within " << frames << " frames";
    EXPECT_EQ(bot->Runs(), RunsWanted) << "the next run has not started yet";

    // Every run ended through the runner's crash, and only once per run.
    ASSERT_EQ(watch.scores.size(), static_cast<std::size_t>(RunsWanted));
    for (std::size_t i = 0; i < watch.crashesAtEnd.size(); ++i) {
        EXPECT_GE(watch.crashesAtEnd[i], static_cast<int>(i) + 1) << "run " << i << " ended without a crash";
    }
    EXPECT_GE(watch.crashes, RunsWanted);

    // The best score is the highest run score, in the live record and in the stored one.
    const int best = *std::max_element(watch.scores.begin(), watch.scores.end());
    EXPECT_GT(best, 0);
    EXPECT_EQ(bot->BestScore(), best);
    EXPECT_EQ(save->GetHighestScore(), best);
    ASSERT_TRUE(save->Save());
    Platform::PreferencesStore::Shared().Close();
    ASSERT_TRUE(Platform::PreferencesStore::Shared().Open(dataDir));
    EXPECT_EQ(Velk::Utils::JsonSerialization::LoadJSON<SaveData>().HighestScore, best);

    // Gems gained are the stars taken, one change of the balance per star.
    EXPECT_EQ(save->GetGems() - gemsAtStart, bot->StarsCollected());
    EXPECT_EQ(watch.gemChanges, bot->StarsCollected());
    EXPECT_GT(bot->StarsCollected(), 0);

    runner->OnCrashing.Remove(&watch, &Watch::Crash);
    GameManager::OnEndGame.Remove(&watch, &Watch::End);
    SaveDataManager::OnGemsChange.Remove(&watch, &Watch::Gems);
}

} // namespace
