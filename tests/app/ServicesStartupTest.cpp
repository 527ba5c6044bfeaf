#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameBoot.h"
#include "game/services/ThirdPartyAds.h"
#include "game/services/ThirdPartyManager.h"
#include "platform/core/Time.h"
#include "platform/loop/FrameLoop.h"
#include "platform/services/AdNetwork.h"

namespace {
using Velk::Games::Skarn::ThirdPartyManager;

// The real main scene, headless at 60 frames a second, with the desktop stand-ins of the outside
// services: how start-up ends with a remote-settings file, without one and offline.
class ServicesStartupThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = (std::filesystem::temp_directory_path() / ("skarn-startup-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }
    void TearDown() override {
        boot.Shutdown();
        std::filesystem::remove_all(dataDir);
    }
    // Boots and steps until start-up completed (or 10 s); returns the real time at completion, or -1.
    double BootUntilReady(bool offline) {
        Skarn::App::BootOptions options;
        options.Seed = 11;
        options.DataDir = dataDir;
        options.Offline = offline;
        EXPECT_EQ(boot.Start(options), "");
        double readyAt = -1.0;
        ThirdPartyManager::OnThirdPartiesLoaded.Add(this, 0, [&readyAt] { readyAt = Platform::Time::RealtimeSinceStartup(); });
        for (int frame = 0; frame < 600 && readyAt < 0.0; ++frame) boot.Loop().Step();
        ThirdPartyManager::OnThirdPartiesLoaded.Remove(this, 0);
        return readyAt;
    }
    std::string dataDir;
    Skarn::App::GameBoot boot;
};

TEST_F(ServicesStartupThreadTest, WithRemoteSettingsTheMenuIsReadyWithinOneSecondOnTheRemoteUnits) {
    std::ofstream(dataDir + "/remote-settings.json") << R"({"interstitial-0": "remote-i0", "interstitial-1": "remote-i1"})";
    const double readyAt = BootUntilReady(false);
    ASSERT_GT(readyAt, 0.0);
    EXPECT_LT(readyAt, 1.0);
    const auto* ads = ThirdPartyManager::Instance()->Ads();
    EXPECT_EQ(ads->InterstitialHashes(), (std::vector<std::string>{"remote-i0", "remote-i1"}));
    EXPECT_EQ(ads->RewardedHashes().size(), 1u) << "the authored unit";
    EXPECT_GT(Platform::AdNetwork::CurrentStats().Loaded, 0);
}

TEST_F(ServicesStartupThreadTest, WithoutRemoteSettingsOrOfflineStartUpWaitsThreeSecondsAndStillCompletes) {
    for (bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline" : "no file");
        const double readyAt = BootUntilReady(offline);
        ASSERT_GT(readyAt, 0.0);
        EXPECT_GE(readyAt, 3.0);
        EXPECT_LT(readyAt, 4.0);
        const Platform::AdNetwork::Stats stats = Platform::AdNetwork::CurrentStats();
        EXPECT_EQ(stats.Loaded > 0, !offline);
        EXPECT_EQ(stats.Failed > 0, offline);
        boot.Shutdown();
    }
}

TEST_F(ServicesStartupThreadTest, ARewardedVideoWatchedToTheEndReachesTheGameOnceAndIsReloaded) {
    ASSERT_GT(BootUntilReady(false), 0.0);
    for (int frame = 0; frame < 60; ++frame) boot.Loop().Step();  // the rewarded video has loaded
    ASSERT_TRUE(Platform::AdNetwork::IsRewardedLoaded());
    std::vector<bool> outcomes;
    ThirdPartyManager::OnRewardedFinishedCallback.Add(this, 1, [&outcomes](bool success) { outcomes.push_back(success); });
    ThirdPartyManager::Instance()->Ads()->ShowRewarded();
    for (int frame = 0; frame < 299; ++frame) boot.Loop().Step();
    EXPECT_TRUE(outcomes.empty()) << "the reward comes at the end of the 5 seconds";
    for (int frame = 0; frame < 60; ++frame) boot.Loop().Step();
    ThirdPartyManager::OnRewardedFinishedCallback.Remove(this, 1);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_TRUE(Platform::AdNetwork::IsRewardedLoaded()) << "the close fetched the next video";
    EXPECT_EQ(Platform::AdNetwork::CurrentStats().RewardedShown, 1);
}

} // namespace
