#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameBoot.h"
#include "content/ui/GameCanvasBuilder.h"
#include "framework/ui/VelkButton.h"
#include "game/flow/GameManager.h"
#include "game/path/PathGenerator.h"
#include "game/player/InputManager.h"
#include "game/progression/DailyGemsController.h"
#include "game/progression/SaveDataManager.h"
#include "game/progression/ScoreManager.h"
#include "game/services/ThirdPartyAds.h"
#include "game/services/ThirdPartyGameServices.h"
#include "game/services/ThirdPartyManager.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelGame.h"
#include "game/ui/PanelGameOver.h"
#include "game/ui/PanelMainMenu.h"
#include "game/ui/PanelShop.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Text.h"
#include "support/EventRaiser.h"

namespace {
using namespace Velk::Games::Skarn;
using Velk::UI::VelkPanel;

// How many handlers each class-wide event holds.
std::vector<std::size_t> StaticEventCounts() {
    return {GameManager::OnStartGame().Count(),
            GameManager::OnEndGame().Count(),
            GameManager::OnContinueGame().Count(),
            GameManager::OnResetGame().Count(),
            ThirdPartyAds::OnRewardedFinished().Count(),
            ThirdPartyGameServices::OnHighScoreLoaded().Count(),
            ThirdPartyManager::OnThirdPartiesLoaded().Count(),
            ScoreManager::OnScoreChange().Count(),
            ScoreManager::OnHighScoreChange().Count(),
            SaveDataManager::OnGemsChange().Count(),
            PathGenerator::OnPathRotatedToEnd().Count(),
            InputManager::OnInputLeft().Count(),
            InputManager::OnInputRight().Count(),
            Platform::Application::OnPause().Count(),
            Platform::Application::OnFocus().Count(),
            Platform::Application::OnQuit().Count(),
            Platform::Log::MessageReceived().Count()};
}

// The real game, headless, booted and shut down more than once in this one process, each boot on a fresh
// record of its own (so the daily gift can be claimed every time).
class GameBootTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = (std::filesystem::temp_directory_path() / ("skarn-game-boot-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dataDir);
    }
    void TearDown() override {
        boot.Shutdown();
        std::filesystem::remove_all(dataDir);
    }

    // Boots and steps until the main menu is open (the splash has handed over to the main scene).
    void Boot(int index) {
        Skarn::App::BootOptions options;
        options.Seed = 11;
        options.DataDir = dataDir + "/" + std::to_string(index);
        ASSERT_EQ(boot.Start(options), "");
        for (int frame = 0; frame < 600 && !MenuOpen(); ++frame) ASSERT_TRUE(boot.Loop().Step());
        ASSERT_TRUE(MenuOpen());
    }
    static bool MenuOpen() {
        const GameCanvas* canvas = GameCanvas::Instance();
        return canvas != nullptr && VelkPanel::IsOpen(canvas->PanelMainMenu());
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) ASSERT_TRUE(boot.Loop().Step());
    }

    std::string dataDir;
    Skarn::App::GameBoot boot;
};

TEST_F(GameBootTest, ABootAfterAShutdownInTheSameProcessStartsCleanAndPlaysAsTheFirstDid) {
    // The relay of the rewarded outcomes to the game over is a free function the main scene installs once
    // per process; installed here first, the counts below are of handlers of the game's objects only.
    Skarn::Content::GameCanvasBuilder::ConnectServices();
    const std::vector<std::size_t> before = StaticEventCounts();
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("boot " + std::to_string(run + 1));
        Boot(run);
        if (HasFatalFailure()) return;
        GameCanvas* canvas = GameCanvas::Instance();
        SaveDataManager* save = SaveDataManager::Instance();
        ASSERT_EQ(save->GetGems(), 0);

        // A look into the shop and back.
        canvas->PanelShop()->Open();
        Step(30);
        canvas->PanelShop()->Close();
        Step(30);
        ASSERT_TRUE(MenuOpen());

        // The daily gift: the balance follows on the open menu.
        auto* daily = Platform::FindObjectOfType<DailyGemsController>(true);
        ASSERT_NE(daily, nullptr);
        Testing::EventRaiser::Raise(daily->_activeButton->OnClick());
        const int gift = save->GetGems();
        EXPECT_GT(gift, 0);
        EXPECT_EQ(daily->ClaimsPaid(), 1);
        EXPECT_EQ(canvas->PanelMainMenu()->_gemsText->GetText(), std::to_string(gift));

        // A run, whose panel follows the balance; the boot ends in the middle of it, the game panel open.
        Testing::EventRaiser::Raise(canvas->PanelMainMenu()->_startGameButton->OnClick());
        Step(10);
        ASSERT_TRUE(VelkPanel::IsOpen(canvas->PanelGame()));
        save->SetGems(gift + 1);
        EXPECT_EQ(canvas->PanelGame()->_currentGemsText->GetText(), std::to_string(gift + 1));
        Step(10);

        boot.Shutdown();
        EXPECT_EQ(StaticEventCounts(), before) << "every handler on a class-wide event ends with its object";
    }
}

} // namespace
