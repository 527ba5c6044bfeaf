/*
 * Exercises the static GameServices facade, the factory that picks an adapter for the platform,
 * and the adapters themselves. Requests go from the facade or directly to an adapter, and answers
 * come back through the delegate, which records them as strings. The simulated adapter answers
 * during the call, while the device adapters need frames to pass, so their tests call Step before
 * looking at the record. Facade, factory override and platform outlive a single test and are put
 * back in teardown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/services/GameServices.h"
#include "framework/services/GameServicesFactory.h"
#include "framework/services/GameServicesObjectAndroid.h"
#include "framework/services/GameServicesObjectEditor.h"
#include "framework/services/GameServicesObjectIOS.h"
#include "platform/core/Application.h"
#include "platform/services/LocalGameServices.h"
#include "support/TestWorld.h"

namespace {

using namespace Velk::ThirdParties::GameServices;

// Turns each answer into one string in arrival order, so a single vector comparison checks the
// kind, value, number and order of the answers together.
class Receiver final : public GameServicesDelegate {
public:
    std::vector<std::string> calls;
    void OnGameServicesAuthenticated(bool success) override { calls.push_back(success ? "auth:true" : "auth:false"); }
    void OnScoreLoaded(const std::string& score) override { calls.push_back("score:" + score); }
};

class GameServicesFacadeTest : public Testing::TestWorld {
protected:
    // The facade is reset first because it was given a pointer to receiver, which dies with the
    // fixture.
    void TearDown() override {
        GameServices::ResetForTests();
        GameServicesFactory::SetOverride({});
        Platform::Application::SetPlatform(Platform::RuntimePlatform::LinuxPlayer);
        TestWorld::TearDown();
    }
    Receiver receiver;
};

TEST_F(GameServicesFacadeTest, EveryOperationBeforeInitOrWithoutAnAdapterDoesNothing) {
    // Run in two states: with no instance at all, and with an instance whose adapter is null.
    // IsAuthenticated has to return false in both.
    const auto callAll = [] {
        GameServices::Authenticate();
        GameServices::SignOut();
        GameServices::ShowAchievementsUI();
        GameServices::ShowLeaderboardUI("board");
        GameServices::UnlockAchievement("a");
        GameServices::ReportScore("board", 5);
        GameServices::GetScore("board");
        return GameServices::IsAuthenticated();
    };
    EXPECT_FALSE(callAll());
    EXPECT_FALSE(GameServices::HasInstance());

    Platform::Application::SetPlatform(Platform::RuntimePlatform::WindowsPlayer);  // no adapter there
    GameServices::InitGameServices(&receiver);
    EXPECT_TRUE(GameServices::HasInstance());
    EXPECT_EQ(GameServices::Adapter(), nullptr);
    EXPECT_FALSE(callAll());
    // Gives a late answer time to arrive; an empty record straight after the calls would prove
    // less.
    Step(60);
    EXPECT_TRUE(receiver.calls.empty());
}

TEST_F(GameServicesFacadeTest, FactoryPicksTheAdapterOfThePlatform) {
    const std::pair<Platform::RuntimePlatform, const char*> cases[] = {
        {Platform::RuntimePlatform::Android, "android"},
        {Platform::RuntimePlatform::IPhonePlayer, "ios"},
        {Platform::RuntimePlatform::LinuxPlayer, "android"},
        {Platform::RuntimePlatform::OSXPlayer, "none"},
    };
    for (const auto& [platform, expected] : cases) {
        Platform::Application::SetPlatform(platform);
        const auto adapter = GameServicesFactory::InitGameServicesObject();
        // A dynamic_cast of a null pointer gives null, so a missing adapter falls through to
        // "none", while "other" marks an adapter of an unexpected type.
        const char* kind = dynamic_cast<GameServicesObjectAndroid*>(adapter.get())  ? "android"
                           : dynamic_cast<GameServicesObjectIOS*>(adapter.get()) ? "ios"
                           : adapter != nullptr                                    ? "other"
                                                                                   : "none";
        EXPECT_STREQ(kind, expected) << static_cast<int>(platform);
    }
}

TEST_F(GameServicesFacadeTest, SimulatedAdapterAnswersTheSignInInsideTheCall) {
    // The override has to be in place before InitGameServices, since that is where the adapter is
    // obtained.
    GameServicesFactory::SetOverride([] { return std::make_unique<GameServicesObjectEditor>(); });
    GameServices::InitGameServices(&receiver);
    GameServices::InitGameServices(&receiver);  // a second start keeps the adapter
    GameServices::Authenticate();
    // There is no Step between the request and this check, so the answer must have come from
    // inside Authenticate.
    EXPECT_EQ(receiver.calls, std::vector<std::string>{"auth:true"});
    EXPECT_TRUE(GameServices::IsAuthenticated());
    GameServices::GetScore("board");
    EXPECT_EQ(receiver.calls.size(), 1u) << "every other operation does nothing";
}

// The two device adapters over the stand-in: where they differ.
TEST_F(GameServicesFacadeTest, DeviceAdaptersDeliverTheirAnswersOnLaterFrames) {
    // Declared outside the loop so that it outlives both adapters, which are given a pointer to
    // it.
    Platform::LocalGameServices sdk;
    for (const bool ios : {false, true}) {
        SCOPED_TRACE(ios ? "iOS" : "Android");
        sdk.Close();
        receiver.calls.clear();
        std::unique_ptr<GameServicesObject> adapter;
        if (ios) {
            adapter = std::make_unique<GameServicesObjectIOS>(&sdk);
        } else {
            adapter = std::make_unique<GameServicesObjectAndroid>(&sdk);
        }
        adapter->Init(&receiver);
        adapter->Authenticate();
        EXPECT_TRUE(receiver.calls.empty());
        Step(60);
        // An assertion rather than an expectation, because the counts further down build on this
        // one answer.
        ASSERT_EQ(receiver.calls, std::vector<std::string>{"auth:true"});
        adapter->SignOut();
        EXPECT_EQ(adapter->IsAuthenticated(), ios) << "iOS has no sign-out";
        // Only Android gets here signed out. Its second sign-in adds another "auth:true", which is
        // why the next count is 2 for Android and 1 for iOS.
        if (!adapter->IsAuthenticated()) {
            adapter->Authenticate();
            Step(60);
        }
        adapter->GetScore("board");
        Step(60);
        EXPECT_EQ(receiver.calls.size(), ios ? 1u : 2u) << "no entry: no score answer";
        adapter->ReportScore("board", 4321);
        // Asked for with no frame in between, so a score must be readable as soon as it has been
        // reported.
        adapter->GetScore("board");
        Step(60);
        EXPECT_EQ(receiver.calls.back(), "score:4321");

        adapter->ShowLeaderboardUI("board");
        EXPECT_EQ(sdk.OpenScreen(), Platform::LocalGameServices::Screen::Leaderboard);
        adapter->UnlockAchievement("x");
        EXPECT_EQ(sdk.UnlockedCount(), 0u);
        adapter->GetScore("board");
        adapter.reset();  // gone before its answer: nothing is called
        Step(60);
        EXPECT_EQ(receiver.calls.back(), "score:4321");
    }
}

} // namespace
