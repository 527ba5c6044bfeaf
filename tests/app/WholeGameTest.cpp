#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/GameBoot.h"
#include "framework/utils/EncryptionHelper.h"
#include "framework/utils/JsonSerialization.h"
#include "game/config/Game.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/progression/SaveData.h"
#include "game/progression/SaveDataManager.h"
#include "game/progression/DailyGemsController.h"
#include "game/progression/ScoreManager.h"
#include "game/services/ThirdPartyAds.h"
#include "game/services/ThirdPartyManager.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelMainMenu.h"
#include "game/ui/PanelShop.h"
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

// The real main scene, headless at 60 frames per second with a fixed seed, played by the bot through the
// screens with a fresh player record in a scratch data directory.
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
            Seed, 0.15, Platform::FindObjectOfType<Velk::Games::Skarn::PlayerController>(), boot.Loop());
    }
    void TearDown() override {
        boot.Shutdown();
        std::filesystem::remove_all(dataDir);
    }

    std::string dataDir;
    Skarn::App::GameBoot boot;
    Skarn::App::AutoplayBot* bot = nullptr;
};

TEST_F(WholeGameTest, TheBotPlaysRunsClaimsTheDailyGemsBuysAHeroAndTheRecordShowsIt) {
    Platform::FrameLoop& loop = boot.Loop();
    // The splash loads the main scene in the background: step until its scripts have started.
    for (int frame = 0; frame < 60 && GameManager::Instance() == nullptr; ++frame) ASSERT_TRUE(loop.Step());
    ASSERT_TRUE(loop.Step());
    SaveDataManager* save = SaveDataManager::Instance();
    auto* runner = Platform::FindObjectOfType<PlayerController>();
    auto* daily = Platform::FindObjectOfType<Velk::Games::Skarn::DailyGemsController>(true);
    ASSERT_NE(save, nullptr);
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(daily, nullptr);
    ASSERT_EQ(Velk::Games::Skarn::GameCanvas::Instance()->PanelMainMenu()->TimesOpened(), 0) << "before start-up";
    // Short of the cheapest hero (150) by less than the first daily reward (20, no video): the bot claims,
    // sees the call-to-action and buys.
    save->SetGems(135);
    const int gemsAtStart = save->GetGems();

    struct Watch {
        int crashes = 0;
        int videosWatched = 0;
        std::vector<int> scores;          // at each end of a run
        std::vector<int> crashesAtEnd;    // crashes seen when each run ended
        void Crash() { ++crashes; }
        void Video(std::uint32_t, bool watched) { videosWatched += watched ? 1 : 0; }
        void End() {
            scores.push_back(ScoreManager::Instance()->CurrentScore());
            crashesAtEnd.push_back(crashes);
        }
    } watch;
    // Connections: the watch leaves the events at the end of the test however the test ends.
    const Platform::Connection crashes = runner->OnCrashing().Connect(&watch, &Watch::Crash);
    const Platform::Connection ends = GameManager::OnEndGame().Connect(&watch, &Watch::End);
    const Platform::Connection videos =
        Velk::Games::Skarn::ThirdPartyAds::OnRewardedFinished().Connect(&watch, &Watch::Video);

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

    // The daily reward was claimed once (the next waits 24 hours), and the hero bought is in use.
    EXPECT_EQ(daily->ClaimsPaid(), 1);
    EXPECT_EQ(daily->GemsPaid(), 20);
    const auto* shop = Velk::Games::Skarn::GameCanvas::Instance()->PanelShop();
    EXPECT_EQ(shop->HeroesBought(), 1);
    EXPECT_EQ(shop->GemsSpent(), 150);
    EXPECT_GE(shop->TimesOpened(), 1);
    EXPECT_TRUE(save->GetBoughtHeroes().at(1));
    EXPECT_EQ(save->GetCurrentHero(), 1);

    // Gems: the start, the stars, the daily reward and the watched videos, less the purchase.
    const int gemsPerVideo = Velk::Games::Skarn::Game::Ads().GemsPerAd;
    EXPECT_EQ(save->GetGems(), gemsAtStart + bot->StarsCollected() + 20 + gemsPerVideo * watch.videosWatched - 150);
    EXPECT_GT(bot->StarsCollected(), 0);

    // The game's own saves (the claim's, then the purchase's; nothing else saves in a headless run until
    // it quits) put the hero and the claim in the file, as the file holds them now.
    {
        Platform::PreferencesStore fromDisk;
        ASSERT_TRUE(fromDisk.Open(dataDir));
        const auto text =
            Velk::Utils::EncryptionHelper::Decrypt(fromDisk.GetString(Velk::Utils::JsonSerialization::StoreKey()));
        ASSERT_TRUE(text.has_value()) << "no record in the file";
        const auto stored = Velk::Utils::JsonSerialization::FromJson<SaveData>(*text);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->CurrentHero, 1);
        EXPECT_TRUE(stored->BoughtHeroes.at(1));
        EXPECT_EQ(stored->DailyGemsCurrentTier, 1);
        EXPECT_GT(stored->DailyGemsLastClaimDate, 0);
    }

    // The best score is the highest run score; it reaches the file at the next save.
    const int best = *std::max_element(watch.scores.begin(), watch.scores.end());
    EXPECT_GT(best, 0);
    EXPECT_EQ(bot->BestScore(), best);
    EXPECT_EQ(save->GetHighestScore(), best);
    ASSERT_TRUE(save->Save());
    Platform::PreferencesStore::Shared().Close();
    ASSERT_TRUE(Platform::PreferencesStore::Shared().Open(dataDir));
    const SaveData stored = Velk::Utils::JsonSerialization::LoadJSON<SaveData>();
    EXPECT_EQ(stored.HighestScore, best);
}

} // namespace
