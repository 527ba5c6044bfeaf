#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameBoot.h"
#include "content/ContentRegistration.h"
#include "game/config/Game.h"
#include "game/services/ThirdPartyAds.h"
#include "game/services/ThirdPartyManager.h"
#include "platform/core/Time.h"
#include "platform/loop/FrameLoop.h"
#include "platform/services/AdNetwork.h"

namespace {
using Velk::Games::Skarn::ThirdPartyAds;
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
    double BootUntilReady(bool offline, const std::string& remoteSettingsFile = {}) {
        Skarn::App::BootOptions options;
        options.Seed = 11;
        options.DataDir = dataDir;
        options.Offline = offline;
        options.RemoteSettingsFile = remoteSettingsFile;
        EXPECT_EQ(boot.Start(options), "");
        double readyAt = -1.0;
        const Platform::Connection ready =
            ThirdPartyManager::OnThirdPartiesLoaded().Connect([&readyAt] { readyAt = Platform::Time::RealtimeSinceStartup(); });
        for (int frame = 0; frame < 600 && readyAt < 0.0; ++frame) boot.Loop().Step();
        return readyAt;
    }
    std::string dataDir;
    Skarn::App::GameBoot boot;
};

// Where the remote settings come from: a named file alone, else the data directory's file, else the
// published settings shipped with the content. Those that arrive make the menu ready within a second on
// their units; offline or a named file that cannot be read, start-up waits the 3 seconds and completes on
// the authored units.
TEST_F(ServicesStartupThreadTest, TheRemoteSettingsComeFromTheNamedFileTheDataDirectoryOrTheGame) {
    nlohmann::json published;
    std::ifstream(Skarn::Content::ContentDirectory() + "/remote-settings.json") >> published;
    ASSERT_TRUE(published.contains("interstitial-0")) << "the game ships its published settings";
    const std::string publishedUnit = published["interstitial-0"].get<std::string>();
    const std::string namedFile = dataDir + "/named.json";
    struct Case {
        const char* name;
        bool dataDirFile;
        const char* named;  // null: none named; "missing": a name where nothing is; "directory": unreadable
        bool offline;
        const char* firstUnit;  // null: the published unit; "": the authored unit
    };
    const Case cases[] = {
        {"nothing of the player's: the published settings", false, nullptr, false, nullptr},
        {"the data directory's file wins over the published one", true, nullptr, false, "data-i0"},
        {"a named file wins over both", true, "file", false, "named-i0"},
        {"offline", true, nullptr, true, ""},
        {"a missing named file", true, "missing", false, ""},
        {"an unreadable named file", true, "directory", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        if (c.dataDirFile) std::ofstream(dataDir + "/remote-settings.json") << R"({"interstitial-0": "data-i0"})";
        const std::string named = c.named == nullptr ? std::string() : c.named;
        if (named == "file") std::ofstream(namedFile) << R"({"interstitial-0": "named-i0"})";
        if (named == "directory") std::filesystem::create_directories(namedFile);
        const double readyAt = BootUntilReady(c.offline, named.empty() ? std::string() : namedFile);
        ASSERT_GT(readyAt, 0.0) << "start-up completes";
        const auto* ads = ThirdPartyManager::Instance()->Ads();
        ASSERT_FALSE(ads->InterstitialHashes().empty());
        const std::string unit = ads->InterstitialHashes().front();
        const Platform::AdNetwork::Stats stats = Platform::AdNetwork::CurrentStats();
        if (c.firstUnit != nullptr && *c.firstUnit == '\0') {
            EXPECT_EQ(unit, Velk::Games::Skarn::Game::Ads().Admob().InterstitialBaseHash);
            EXPECT_GE(readyAt, 3.0);
            EXPECT_LT(readyAt, 4.0);
        } else {
            EXPECT_EQ(unit, c.firstUnit != nullptr ? std::string(c.firstUnit) : publishedUnit);
            EXPECT_LT(readyAt, 1.0);
        }
        EXPECT_EQ(stats.Loaded > 0, !c.offline);
        EXPECT_EQ(stats.Failed > 0, c.offline);
        boot.Shutdown();
    }
}

TEST_F(ServicesStartupThreadTest, ARewardedVideoWatchedToTheEndReachesTheGameOnceAndIsReloaded) {
    ASSERT_GT(BootUntilReady(false), 0.0);
    for (int frame = 0; frame < 60; ++frame) boot.Loop().Step();  // the rewarded video has loaded
    ASSERT_TRUE(Platform::AdNetwork::IsRewardedLoaded());
    std::vector<std::pair<std::uint32_t, bool>> outcomes;
    const Platform::Connection listening = ThirdPartyAds::OnRewardedFinished().Connect([&outcomes](std::uint32_t request, bool watched) {
        outcomes.emplace_back(request, watched);
    });
    const std::uint32_t request = ThirdPartyManager::Instance()->Ads()->ShowRewarded();
    ASSERT_NE(request, 0u);
    for (int frame = 0; frame < 299; ++frame) boot.Loop().Step();
    EXPECT_TRUE(outcomes.empty()) << "the reward comes at the end of the 5 seconds";
    for (int frame = 0; frame < 60; ++frame) boot.Loop().Step();
    EXPECT_EQ(outcomes, (std::vector<std::pair<std::uint32_t, bool>>{{request, true}})) << "one outcome, not one more at the close";
    EXPECT_TRUE(Platform::AdNetwork::IsRewardedLoaded()) << "the close fetched the next video";
    EXPECT_EQ(Platform::AdNetwork::CurrentStats().RewardedShown, 1);
}

} // namespace
