/*
 * Runs the real game from the splash and checks what the desktop game services record and how
 * Escape leads to quitting. Each test calls Boot() with or without the network, then
 * StepUntilReady(), and only then looks at the results. They are read from the shared
 * LocalGameServices, from the open dialogs, or from the account file in the scratch directory,
 * which shows what really reached the disk.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/AutoplayBot.h"
#include "game/player/PlayerController.h"
#include "app/GameBoot.h"
#include "game/progression/SaveDataManager.h"
#include "game/services/ThirdPartyGameServices.h"
#include "game/services/ThirdPartyManager.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/FrameObserver.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/NativeDialog.h"

namespace {
using Platform::LocalGameServices;
using Platform::NativeDialog;
using Velk::Games::Skarn::ThirdPartyManager;

// Presses Escape in the input of the frames it is asked to, as the window would.
class EscapePresser final : public Platform::FrameObserver {
public:
    // The number of frames still to get an Escape, one key press per frame.
    int pending = 0;
    void AfterStage(Platform::FrameStage stage, Platform::FrameLoop&) override {
        if (stage != Platform::FrameStage::PollEvents || pending == 0) return;
        --pending;
        Platform::Input::PushKeyDown(Platform::Key::Escape);
    }
};

// The whole game headless from the splash, with the desktop game services keeping their account in a
// scratch data directory. (It starts the ad network's threads too.)
class GameServicesRunThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = (std::filesystem::temp_directory_path() / ("skarn-gs-run-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dataDir);
    }
    void TearDown() override {
        boot.Shutdown();
        std::filesystem::remove_all(dataDir);
    }
    // Kept out of SetUp() because the tests differ in whether they start offline.
    void Boot(bool offline) {
        Skarn::App::BootOptions options;
        options.Seed = 7;
        options.DataDir = dataDir;
        options.Offline = offline;
        ASSERT_EQ(boot.Start(options), "");
        boot.Loop().AddObserver(escape);
    }
    // Steps until start-up completed and the splash is gone.
    void StepUntilReady() {
        for (int frame = 0; frame < 600; ++frame) {
            ASSERT_TRUE(boot.Loop().Step());
            const auto* manager = ThirdPartyManager::Instance();
            // Both conditions are needed: the services may report that they are loaded while the
            // splash scene is still there.
            if (manager != nullptr && manager->ThirdPartiesLoaded() &&
                Platform::SceneManager::GetSceneByName("SplashScene") == nullptr)
                return;
        }
        FAIL() << "start-up did not complete in 10 seconds";
    }
    nlohmann::json Account() const {
        std::ifstream in(dataDir + "/" + std::string(LocalGameServices::FileName));
        // The last argument turns exceptions off, so a missing or broken file gives a discarded
        // value instead of a throw. Callers test is_object() before they read from it.
        return nlohmann::json::parse(in, nullptr, false);
    }

    std::string dataDir;
    Skarn::App::GameBoot boot;
    EscapePresser escape;
};

TEST_F(GameServicesRunThreadTest, TheBotsBestOver200UnlocksTheFirstAchievementInTheAccount) {
    Boot(false);
    // With a miss rate of 0.05 the bot fails now and then, so reaching the score may take several
    // runs.
    auto* bot = Platform::GameObject::Create("AutoplayBot")->AddComponent<Skarn::App::AutoplayBot>(
        7u, 0.05, Platform::FindObjectOfType<Velk::Games::Skarn::PlayerController>(), boot.Loop());
    StepUntilReady();
    EXPECT_TRUE(LocalGameServices::Shared().IsSignedIn());
    auto* save = Velk::Games::Skarn::SaveDataManager::Instance();
    ASSERT_NE(save, nullptr);
    // Allows 36000 frames, ten minutes of game time. It watches the stored best and not the
    // current score, so the end of a run does not set the search back.
    for (int frame = 0; frame < 60 * 60 * 10 && save->GetHighestScore() <= 200; ++frame) ASSERT_TRUE(boot.Loop().Step());
    ASSERT_GT(save->GetHighestScore(), 200) << "runs: " << bot->Runs();
    // No frame is stepped between passing 200 and this read, so the unlock, the leaderboard entry
    // and the write to disk must all have happened by then.
    const nlohmann::json account = Account();
    ASSERT_TRUE(account.is_object());
    EXPECT_TRUE(account["signedIn"].get<bool>());
    EXPECT_TRUE(account["achievements"].contains("score-200"));
    // The leaderboard has to hold the very best that was saved, not just some score above 200.
    EXPECT_EQ(account["leaderboards"]["skarn-desktop-leaderboard"], save->GetHighestScore());
    EXPECT_EQ(LocalGameServices::Shared().ToastText(), "Achievement unlocked: Warming Up");
}

TEST_F(GameServicesRunThreadTest, OfflineTheSignInFailsStartUpStillCompletesAndNothingIsRecorded) {
    Boot(true);
    // Part of the check: this fails the test if the refused sign-in keeps start-up from
    // completing.
    StepUntilReady();
    EXPECT_FALSE(LocalGameServices::Shared().IsSignedIn());
    // Asks for an unlock directly, so the test needs no run with a high score to show that a
    // signed-out account ignores it.
    ThirdPartyManager::Instance()->GameServices()->UnlockScoreAchievemnt(0);
    EXPECT_EQ(LocalGameServices::Shared().UnlockedCount(), 0u);
    // Looked up while the game is still running, before TearDown() shuts it down.
    EXPECT_FALSE(std::filesystem::exists(dataDir + "/" + std::string(LocalGameServices::FileName)))
        << "a signed-out account that never changed is not written";
}

TEST_F(GameServicesRunThreadTest, EscapeAsksEscapeOnTheQuestionAnswersNoAndOnlyAYesQuits) {
    Boot(false);
    StepUntilReady();
    // The first round answers no with a second Escape, and the second round answers yes. Asking
    // twice also shows that a no leaves the question ready to be asked again.
    for (int ask = 0; ask < 2; ++ask) {
        SCOPED_TRACE(ask);
        escape.pending = 1;
        ASSERT_TRUE(boot.Loop().Step());
        // A copy of the list, so the id and labels can still be read after the dialog has closed.
        const auto dialogs = NativeDialog::OpenDialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].Message, "Are you sure you want to exit the game?");
        EXPECT_EQ(dialogs[0].DecideLabel, "yes");
        EXPECT_EQ(dialogs[0].CancelLabel, "NO!");
        if (ask == 1) {
            // Answers through the dialog's own interface, since Escape can only say no. Nothing
            // quits yet: the answer is delivered by the step after the loop.
            ASSERT_TRUE(NativeDialog::Answer(dialogs[0].Id, true));
            break;
        }
        escape.pending = 1;  // the back key goes to the question, which has the focus
        ASSERT_TRUE(boot.Loop().Step());
        EXPECT_TRUE(NativeDialog::OpenDialogs().empty());
        // Half a second of frames gives a wrongly delivered yes time to show up before the quit
        // flag is checked.
        for (int frame = 0; frame < 30; ++frame) ASSERT_TRUE(boot.Loop().Step()) << "a no leaves the game running";
        EXPECT_FALSE(Platform::Application::IsQuitRequested());
    }
    boot.Loop().Step();  // the answer arrives and quits
    EXPECT_TRUE(Platform::Application::IsQuitRequested());
    // Once a quit has been requested, Step() returns false, which is how a caller's loop learns to
    // stop.
    EXPECT_FALSE(boot.Loop().Step());
}

} // namespace
