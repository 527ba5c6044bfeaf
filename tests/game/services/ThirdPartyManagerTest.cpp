/*
 * Runs the start-up of the services object frame by frame, at sixty frames to the second. The
 * manager waits for remote settings or for three seconds, starts the ad side and the game-services
 * side, and raises OnThirdPartiesLoaded once when both are ready. Build assembles the object and
 * subscribes a handler that notes the frame of that event. The expected frames depend on how a
 * side reports: a sign-in answer checks for completion at once, while the ad side posts its check,
 * which runs in the next frame. Ad requests at game start and the exit question are tested on the
 * same object.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/services/Ads.h"
#include "framework/services/AdsFactory.h"
#include "framework/services/AdsObject.h"
#include "framework/services/GameServices.h"
#include "framework/services/GameServicesFactory.h"
#include "framework/services/GameServicesObject.h"
#include "game/config/Game.h"
#include "game/flow/GameManager.h"
#include "game/progression/ScoreManager.h"
#include "game/services/ThirdPartyAds.h"
#include "game/services/ThirdPartyGameServices.h"
#include "game/services/ThirdPartyManager.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/core/WorkerThreads.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/NativeDialog.h"
#include "platform/services/RemoteSettings.h"
#include "support/EventRaiser.h"
#include "support/TestWorld.h"

namespace {
using Velk::Games::Skarn::GameManager;
using Velk::Games::Skarn::ThirdPartyAds;
using Velk::Games::Skarn::ThirdPartyGameServices;
using Velk::Games::Skarn::ThirdPartyManager;
using Velk::ThirdParties::Ads::Ads;
using AdTypes = ThirdPartyAds::AdTypes;

struct RecordingAdapter final : Velk::ThirdParties::Ads::AdsObject {
    explicit RecordingAdapter(std::vector<std::string>* log) : requests(log) {}
    // Logs the frame along with the call, so a test can tell when the services were started and
    // not just that they were.
    void InitWithAppId(const std::string&, Velk::ThirdParties::Ads::AdsDelegate*) override {
        requests->push_back("init@" + std::to_string(Platform::Time::FrameCount()));
    }
    bool ShowVideoRewardedWithZoneId(const std::string&) override { return false; }
    void FetchBannerAd(const std::string& unit) override { requests->push_back("B:" + unit); }
    void FetchInterstitialAd(const std::string& unit) override { requests->push_back("I:" + unit); }
    void FetchRewardedVideoAd(const std::string& unit) override { requests->push_back("R:" + unit); }
    std::vector<std::string>* requests;
};

// Game services that never answer by themselves: the test delivers the authentication when a case says.
struct SilentGameServices final : Velk::ThirdParties::GameServices::GameServicesObject {
    void Init(Velk::ThirdParties::GameServices::GameServicesDelegate*) override {}
    void Authenticate() override {}
    void SignOut() override {}
    void ShowAchievementsUI() override {}
    void ShowLeaderboardUI(const std::string&) override {}
    void UnlockAchievement(const std::string&) override {}
    void ReportScore(const std::string&, int) override {}
    void GetScore(const std::string&) override {}
    bool IsAuthenticated() override { return false; }
};

// The services object as the main scene has it: manager, ad side and game-services side on one object,
// with a recording ad adapter (or the real one over the ad network) and silent game services.
class ThirdPartyManagerTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        ResetStatics();
        Velk::ThirdParties::GameServices::GameServicesFactory::SetOverride(
            [] { return std::make_unique<SilentGameServices>(); });
    }
    // The worker threads are stopped before the statics are reset, because the remote settings and
    // the ad network do work on threads of their own and could otherwise still be using that
    // state.
    void TearDown() override {
        TestWorld::TearDown();
        Platform::WorkerThreads::StopAll();
        ResetStatics();
    }
    static void ResetStatics() {
        Velk::ThirdParties::Ads::AdsFactory::SetAdapterMaker({});
        Velk::ThirdParties::GameServices::GameServicesFactory::SetOverride({});
        Velk::ThirdParties::GameServices::GameServices::ResetForTests();
        Ads::Reset();
        Platform::RemoteSettings::Reset();
        Platform::AdNetwork::Reset();
        Testing::EventRaiser::Reset(Velk::Games::Skarn::ThirdPartyManager::OnThirdPartiesLoaded());
        Testing::EventRaiser::Reset(Velk::Games::Skarn::ThirdPartyAds::OnRewardedFinished());
        Testing::EventRaiser::Reset(Velk::Games::Skarn::ThirdPartyGameServices::OnHighScoreLoaded());
        Testing::EventRaiser::Reset(GameManager::OnStartGame());
        Testing::EventRaiser::Reset(Velk::Games::Skarn::ScoreManager::OnHighScoreChange());
        ThirdPartyAds::ResetForTests();
        ThirdPartyGameServices::ResetForTests();
        ThirdPartyManager::ResetForTests();
    }
    // With recordAds false no maker is set, and the ad side runs on the real adapter over the ad
    // network. Remote values and network settings are left to the caller. The test's own handler
    // is connected after the scope is closed, when all three components exist.
    void Build(bool recordAds = true) {
        if (recordAds) {
            Velk::ThirdParties::Ads::AdsFactory::SetAdapterMaker(
                [this] { return std::make_unique<RecordingAdapter>(&requests); });
        }
        Platform::Engine::BuildScope scope;
        auto* game = Make("GameDef")->AddComponent<Velk::Games::Skarn::Game>();
        game->ads.AdmobDefault = {"app", "i-default", "b-default", "r-default"};
        Platform::GameObject* object = Make("ThirdParties");
        manager = object->AddComponent<ThirdPartyManager>();
        ads = object->AddComponent<ThirdPartyAds>();
        gameServices = object->AddComponent<ThirdPartyGameServices>();
        scope.Close();
        subscriptions.push_back(ThirdPartyManager::OnThirdPartiesLoaded().Connect([this] {
            // Each raise adds an entry, so a second one shows up as a longer list. The flag is
            // read inside the handler because it must already be set by then; that is also what
            // lets the nested check end without raising the event again.
            loadedAt.push_back(Platform::Time::FrameCount());
            sawFlagInHandler = manager->ThirdPartiesLoaded();
            manager->CheckInitialization();  // a check from inside a handler does nothing
        }));
    }
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(requests);
        return taken;
    }
    ThirdPartyManager* manager = nullptr;
    ThirdPartyAds* ads = nullptr;
    ThirdPartyGameServices* gameServices = nullptr;
    std::vector<std::string> requests;
    std::vector<int> loadedAt;
    bool sawFlagInHandler = false;
};

// Three seconds are 180 frames, so nothing may happen in the first 179. A time scale of 0 would
// hold back a wait counted in scaled time for good. The late settings call and 300 more frames
// then show that neither path starts the services twice.
TEST_F(ThirdPartyManagerTest, WithoutRemoteSettingsTheServicesStartAfterThreeSecondsOfRealTimeOnce) {
    Build();
    Platform::Time::SetTimeScale(0.0f);  // real time still passes
    Step(179);
    EXPECT_TRUE(Take().empty());
    Step(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"init@180", "I:i-default", "B:b-default", "R:r-default"}));
    manager->OnRemoteSettingsDownloaded(true, true, 200);  // arriving late changes nothing
    Step(300);
    EXPECT_TRUE(Take().empty());
}

TEST_F(ThirdPartyManagerTest, RemoteSettingsFromTheServiceThreadAfterOneSecondStartTheServicesThen) {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/skarn-startup-XXXXXX";
    const std::string directory = mkdtemp(pattern);
    std::ofstream(directory + "/remote-settings.json") << R"({"interstitial-0": "i-remote"})";
    Platform::RemoteSettings::Configure({directory + "/remote-settings.json", 1.0, false, {}});
    Build();
    // Read on the service thread at frame 60 (1 s), completion on the main thread at frame 61.
    Step(61);
    EXPECT_EQ(Take(), (std::vector<std::string>{"init@61", "I:i-remote", "B:b-default", "R:r-default"}));
    // Runs on to frame 261, well past the timeout at frame 180.
    Step(200);  // the timeout's call at 3 s is ignored
    EXPECT_TRUE(Take().empty());
    std::system(("rm -rf " + directory).c_str());
}

TEST_F(ThirdPartyManagerTest, StartUpCompletesOnceBothSidesAreReadyInAnyOrder) {
    // Per case, what happens before each frame: "A" an ad loaded, "F" the (only) interstitial failed,
    // "R" a rewarded load failed, "C" an ad closed, "G" the authentication answered, "S" a leaderboard
    // score text arrived. The frame at which OnThirdPartiesLoaded is raised, or 0 for never.
    struct Case {
        const char* name;
        std::vector<std::string> frames;
        // -1 stands for never; 0 is a real frame, the one before the first Step.
        int loadedAt;
    };
    // Events come before the Step of their entry, so those of the first entry happen at frame 0.
    // In "A", "", "G" the sign-in answer arrives at frame 2 and completes there. In "G", "", "A"
    // the ad loads at frame 2, but its posted check runs in the following Step, at frame 3. With
    // "AG" the ad side already counts as ready when the answer checks, so the event is raised at
    // frame 0 and the posted check finds nothing left to do.
    const Case cases[] = {
        {"ads first: the sign-in answer completes at once", {"A", "", "G"}, 2},
        {"sign-in first: the posted ad check completes a frame later", {"G", "", "A"}, 3},
        {"both in the same frame: raised once", {"AG", "", ""}, 0},
        {"a failed interstitial list counts as ready", {"F", "G"}, 1},
        {"a closed ad counts as ready", {"C", "", "G"}, 2},
        {"rewarded failures alone do not", {"R", "G", "R", ""}, -1},
        {"a sign-in that never answers keeps start-up waiting", {"A", "", "", ""}, -1},
        {"a score text after the sign-in changes nothing", {"G", "S", "A", "S"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the engine starts the frame count at 0 again, which the expected frames rely
        // on. ResetStatics also drops the game-services override from SetUp, so it has to be set
        // anew before Build.
        Platform::Engine::Get().Reset();
        ResetStatics();
        Velk::ThirdParties::GameServices::GameServicesFactory::SetOverride(
            [] { return std::make_unique<SilentGameServices>(); });
        loadedAt.clear();
        Build();
        // Starts the services directly, so that the cases need not wait out the three seconds.
        manager->OnRemoteSettingsDownloaded(true, true, 200);
        for (const std::string& frame : c.frames) {
            for (char event : frame) {
                switch (event) {
                    case 'A': ads->OnAdsLoaded(AdTypes::BANNER); break;
                    case 'F': ads->OnError("No fill", AdTypes::INTERSTITIAL, ""); break;
                    case 'R': ads->OnError("No fill", AdTypes::VIDEOREWARDED, ""); break;
                    case 'C': ads->OnClose(AdTypes::INTERSTITIAL, "Admob", ""); break;
                    case 'G': gameServices->OnGameServicesAuthenticated(false); break;
                    case 'S': gameServices->OnScoreLoaded("12"); break;
                }
            }
            Step();
        }
        // Gives posted checks time to run, and would bring out a second raise or a late one.
        Step(5);
        if (c.loadedAt < 0) {
            EXPECT_TRUE(loadedAt.empty());
            EXPECT_FALSE(manager->ThirdPartiesLoaded());
        } else {
            EXPECT_EQ(loadedAt, std::vector<int>{c.loadedAt});
            EXPECT_TRUE(sawFlagInHandler);
        }
    }
}

TEST_F(ThirdPartyManagerTest, AHandlerAddedAfterStartUpIsNeverCalledAndCallbacksWithoutSubscribersAreSafe) {
    Build();
    manager->OnRemoteSettingsDownloaded(true, true, 200);
    ads->OnAdsLoaded(AdTypes::INTERSTITIAL);
    gameServices->OnGameServicesAuthenticated(false);
    ASSERT_TRUE(manager->ThirdPartiesLoaded());
    int late = 0;
    // The event has already been raised, and neither a direct check nor another loaded ad raises
    // it again. Code that may subscribe after start-up therefore has to ask ThirdPartiesLoaded
    // itself.
    const Platform::Connection listening = ThirdPartyManager::OnThirdPartiesLoaded().Connect([&] { ++late; });
    manager->CheckInitialization();
    ads->OnAdsLoaded(AdTypes::VIDEOREWARDED);
    Step(3);
    EXPECT_EQ(late, 0);

    // Nothing here listens to the outcome callbacks (the manager itself does not): raising them runs only
    // the do-nothing handler, asks the services for nothing and changes nothing.
    EXPECT_EQ(ThirdPartyAds::OnRewardedFinished().Count(), 1u);
    EXPECT_EQ(ThirdPartyGameServices::OnHighScoreLoaded().Count(), 1u);
    Take();
    Testing::EventRaiser::Raise(ThirdPartyAds::OnRewardedFinished(), 1, true);
    Testing::EventRaiser::Raise(ThirdPartyAds::OnRewardedFinished(), 2, false);
    Testing::EventRaiser::Raise(ThirdPartyGameServices::OnHighScoreLoaded(), 100);
    Step(3);
    EXPECT_EQ(Take(), std::vector<std::string>{});
    EXPECT_TRUE(manager->ThirdPartiesLoaded());
    EXPECT_EQ(loadedAt.size(), 1u);
    EXPECT_EQ(late, 0);
}

// The banner failure raises all three indices to 1. For the banner that is b1, which stays
// current; the other kinds have one unit each, so their index is past the end and folds back to
// the default. Starting a game does not move the banner on, so the second start repeats the same
// requests. Their order, banner first and interstitial last, differs from the one at Init.
TEST_F(ThirdPartyManagerTest, EveryGameStartRequestsTheCurrentUnitOfEachKindAgain) {
    Build();
    // The values are set after Build but before the services start, which is when the ad side
    // reads them.
    Platform::RemoteSettings::SetValuesForTests({{"banner-0", "b0"}, {"banner-1", "b1"}});
    manager->OnRemoteSettingsDownloaded(true, true, 200);
    Step();  // Start: the game-start subscription
    ads->OnError("No fill", AdTypes::BANNER, "");
    Take();
    Testing::EventRaiser::Raise(GameManager::OnStartGame());
    EXPECT_EQ(Take(), (std::vector<std::string>{"B:b1", "R:r-default", "I:i-default"}));
    Testing::EventRaiser::Raise(GameManager::OnStartGame());
    EXPECT_EQ(Take(), (std::vector<std::string>{"B:b1", "R:r-default", "I:i-default"}))
        << "requested again whether or not an ad is loaded";
}

TEST_F(ThirdPartyManagerTest, OfflineStartUpCompletesAfterTheWaitAndTheFailedLoadsOnTheNetworkThread) {
    Platform::AdNetwork::Settings network;
    network.Offline = true;
    network.LoadLatencySeconds = 0.3;
    Platform::AdNetwork::Configure(network);
    Platform::RemoteSettings::Configure({"", 0.25, true, {}});
    Build(/*recordAds=*/false);
    // Services at frame 180; the loads fail at 180 + 18 on the network's thread; the posted check runs at
    // frame 199. The sign-in fails a few frames later.
    Step(199);
    EXPECT_TRUE(ads->IsInitializated());
    EXPECT_FALSE(manager->ThirdPartiesLoaded());
    // The silent services never answer, so the failed sign-in is delivered by hand. It completes
    // start-up at once, still in frame 199.
    gameServices->OnGameServicesAuthenticated(false);
    EXPECT_EQ(loadedAt, std::vector<int>{199});
    EXPECT_EQ(Platform::AdNetwork::CurrentStats().Failed, 2) << "the interstitial and the rewarded video";
    EXPECT_EQ(Platform::AdNetwork::CurrentStats().Loaded, 0);
}

TEST_F(ThirdPartyManagerTest, EveryBackKeyAsksTheExitQuestionAndOnlyAYesQuits) {
    Platform::NativeDialog::Install();
    Build();
    Step();
    // Each press gets an input frame and a Step of its own, so the second Escape arrives while the
    // first dialog is still open. The BeginFrame after the loop starts a new input frame before
    // the later Steps run.
    for (int press = 0; press < 2; ++press) {
        Platform::Input::BeginFrame();
        Platform::Input::PushKeyDown(Platform::Key::Escape);
        Step();
    }
    Platform::Input::BeginFrame();
    const auto& dialogs = Platform::NativeDialog::OpenDialogs();
    ASSERT_EQ(dialogs.size(), 2u) << "no guard against a dialog already showing";
    for (const auto& dialog : dialogs) {
        EXPECT_EQ(dialog.Message, "Are you sure you want to exit the game?");
        EXPECT_EQ(dialog.DecideLabel, "yes");
        EXPECT_EQ(dialog.CancelLabel, "NO!");
        EXPECT_EQ(dialog.CloseLabel, "close");
    }
    // Both ids are copied first: dialogs refers to the list of open dialogs, so the second answer
    // must not depend on what the first does to that list.
    const int first = dialogs[0].Id;
    const int second = dialogs[1].Id;
    ASSERT_TRUE(Platform::NativeDialog::Answer(first, false));
    Step(2);
    EXPECT_FALSE(Platform::Application::IsQuitRequested()) << "a no changes nothing";
    ASSERT_TRUE(Platform::NativeDialog::Answer(second, true));
    Step(2);
    EXPECT_TRUE(Platform::Application::IsQuitRequested());
    // The quit request is held by the application and not by this fixture, so it is withdrawn here
    // before other tests run.
    Platform::Application::ClearQuitRequest();
    Platform::NativeDialog::Uninstall();
}

} // namespace
