/*
 * These tests step frame by frame through the hand-over from the splash scene to the main scene.
 * The loader in the splash starts the staged load of the main scene, and the splash may go only
 * when both that load and the third-party services are done. One test makes the services ready
 * before the load and the other long after it, which covers both orders. Many of the classes
 * involved keep static state, so the fixture clears it before and after each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/services/Ads.h"
#include "framework/services/AdsFactory.h"
#include "framework/services/AdsObjectEditor.h"
#include "framework/services/GameServices.h"
#include "framework/services/GameServicesFactory.h"
#include "framework/services/GameServicesObjectEditor.h"
#include "game/config/Game.h"
#include "game/flow/SceneLoader.h"
#include "game/progression/SaveDataManager.h"
#include "game/services/ThirdPartyAds.h"
#include "game/services/ThirdPartyGameServices.h"
#include "game/services/ThirdPartyManager.h"
#include "platform/core/Application.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/RemoteSettings.h"
#include "support/EventRaiser.h"
#include "support/TestWorld.h"

namespace {

using namespace Velk::Games::Skarn;

// The splash with its loader, a main scene of three stages, and the services object (kept alive across
// loads, as on the main scene) with the simulated adapters, which make both sides ready inside the start.
class SceneLoaderTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // This has to come before the adapter makers are set, because ResetStatics replaces both
        // of them with empty ones.
        ResetStatics();
        Velk::ThirdParties::Ads::AdsFactory::SetAdapterMaker(
            [] { return std::make_unique<Velk::ThirdParties::Ads::AdsObjectEditor>(); });
        Velk::ThirdParties::GameServices::GameServicesFactory::SetOverride(
            [] { return std::make_unique<Velk::ThirdParties::GameServices::GameServicesObjectEditor>(); });
        // Registering only stores the builder. The loader comes into being when a test loads the
        // splash, so each test decides what is ready before that.
        Platform::SceneManager::Register(SceneLoader::SplashScene, [](Platform::Scene&) {
            Platform::GameObject::Create("SceneLoader")->AddComponent<SceneLoader>();
        });
        // One stage is built per frame, which leaves the main scene present but unfinished for
        // several frames, a state the tests look at.
        Platform::SceneManager::RegisterStaged(SceneLoader::MainScene,
                                               {[](Platform::Scene&) { Platform::GameObject::Create("world"); },
                                                [](Platform::Scene&) { Platform::GameObject::Create("path"); },
                                                [](Platform::Scene&) { Platform::GameObject::Create("runner"); }});
        Platform::Engine::BuildScope scope;
        Platform::GameObject* definitions = Make("GameDef");
        // The ad ids are filled in while the build scope is still open, before the services object
        // is created.
        definitions->AddComponent<Game>()->ads.AdmobDefault = {"app", "i", "b", "r"};
        // Loading the splash would otherwise destroy the definitions together with the scene they
        // were made in.
        Platform::DontDestroyOnLoad(definitions);
        Make("SaveDataManager")->AddComponent<SaveDataManager>();
        Platform::GameObject* services = Make("ThirdParties");
        manager = services->AddComponent<ThirdPartyManager>();
        services->AddComponent<ThirdPartyAds>();
        services->AddComponent<ThirdPartyGameServices>();
        scope.Close();
        // Keeps the frame in which the services event was raised, so that a test can tell whether
        // it came inside the call or in a later frame.
        subscriptions.push_back(ThirdPartyManager::OnThirdPartiesLoaded().Connect([this] { raisedAt = Platform::Time::FrameCount(); }));
    }
    void TearDown() override {
        // The statics are cleared after the base teardown, so whatever runs during it still meets
        // this test's adapters.
        TestWorld::TearDown();
        ResetStatics();
    }
    static void ResetStatics() {
        Velk::ThirdParties::Ads::AdsFactory::SetAdapterMaker({});
        Velk::ThirdParties::GameServices::GameServicesFactory::SetOverride({});
        Velk::ThirdParties::GameServices::GameServices::ResetForTests();
        Velk::ThirdParties::Ads::Ads::Reset();
        Platform::RemoteSettings::Reset();
        Testing::EventRaiser::Reset(Velk::Games::Skarn::ThirdPartyManager::OnThirdPartiesLoaded());
        Testing::EventRaiser::Reset(Velk::Games::Skarn::ThirdPartyAds::OnRewardedFinished());
        Testing::EventRaiser::Reset(Velk::Games::Skarn::ThirdPartyGameServices::OnHighScoreLoaded());
        ThirdPartyAds::ResetForTests();
        ThirdPartyGameServices::ResetForTests();
        ThirdPartyManager::ResetForTests();
        SaveDataManager::ResetForTests();
    }
    void StartServices() {
        manager->OnRemoteSettingsDownloaded(true, true, 200);
        // The check directly after the call shows that no frame has to pass before the services
        // are ready. A failed ASSERT here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(manager->ThirdPartiesLoaded());
    }
    bool SplashLoaded() const { return Platform::SceneManager::GetSceneByName(SceneLoader::SplashScene) != nullptr; }
    // The result is non-null as soon as the load has begun, so a caller that needs the finished
    // scene must also check IsLoaded.
    Platform::Scene* Main() const { return Platform::SceneManager::GetSceneByName(SceneLoader::MainScene); }

    ThirdPartyManager* manager = nullptr;
    int raisedAt = 0;
};

// Frame 1: the loader starts the load. Frames 2 to 4: the three stages; frame 4: done, main made active.
TEST_F(SceneLoaderTest, ServicesReadyBeforeTheLoadEndsUnloadTheSplashOneFrameAfterItWithoutTheEvent) {
    // The services event is raised here, before any loader exists to hear it. The loader must
    // therefore look at the loaded state itself, or the splash would stay for good.
    StartServices();
    Platform::SceneManager::LoadScene(SceneLoader::SplashScene);
    // Three frames cover the start of the load and two of the three stages.
    Step(3);
    ASSERT_NE(Main(), nullptr);
    EXPECT_FALSE(Main()->IsLoaded());
    EXPECT_EQ(Platform::Application::TargetFrameRate(), 60);
    Step();  // frame 4: load done
    EXPECT_TRUE(Main()->IsLoaded());
    EXPECT_EQ(Platform::SceneManager::GetActiveScene(), Main());
    Step();  // frame 5: the unload is asked for
    EXPECT_TRUE(SplashLoaded());
    Step();  // frame 6: done
    EXPECT_FALSE(SplashLoaded());
    EXPECT_NE(Platform::GameObject::Find("runner"), nullptr);
    EXPECT_EQ(Platform::GameObject::Find("SceneLoader"), nullptr) << "the loader goes with its scene";
}

TEST_F(SceneLoaderTest, ServicesReadyLaterKeepTheSplashUntilTheEventThenUnloadItOneFrameAfter) {
    Platform::SceneManager::LoadScene(SceneLoader::SplashScene);
    // The load takes four frames, so for the remaining 26 only the missing services hold the
    // splash.
    Step(30);
    EXPECT_TRUE(Main()->IsLoaded());
    EXPECT_TRUE(SplashLoaded()) << "the loader has no time-out of its own";
    StartServices();
    // The event came inside StartServices, with the frame count still at 30.
    EXPECT_EQ(raisedAt, 30);
    // Frame 31 asks for the unload and frame 32 completes it, the same two steps as frames 5 and 6
    // in the test above.
    Step();
    EXPECT_TRUE(SplashLoaded());
    Step();
    EXPECT_FALSE(SplashLoaded());
    EXPECT_EQ(Platform::SceneManager::GetActiveScene(), Main());
}

} // namespace
