#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/services/GameServices.h"
#include "framework/services/GameServicesFactory.h"
#include "framework/services/GameServicesObject.h"
#include "game/config/Game.h"
#include "game/flow/GameManager.h"
#include "game/progression/AchievementsManager.h"
#include "game/progression/SaveDataManager.h"
#include "game/progression/ScoreManager.h"
#include "game/services/ThirdPartyAds.h"
#include "game/services/ThirdPartyGameServices.h"
#include "game/services/ThirdPartyManager.h"
#include "platform/services/RemoteSettings.h"
#include "support/EventRaiser.h"
#include "support/TestWorld.h"

namespace Testing {

// An adapter that records every call in order and answers only when the test says (Answer...).
struct ScriptedGameServices final : Velk::ThirdParties::GameServices::GameServicesObject {
    // Points at the fixture's list and is set by the factory override straight after construction.
    // The recording methods use it without a null check, so it must be set before they run.
    std::vector<std::string>* calls = nullptr;
    Velk::ThirdParties::GameServices::GameServicesDelegate* receiver = nullptr;
    // Changed by the test alone: Authenticate and SignOut record the call but leave this flag as
    // it was.
    bool signedIn = false;

    // Keeps the delegate so the test can answer through it. Init itself is not recorded, so it
    // does not show up in Take.
    void Init(Velk::ThirdParties::GameServices::GameServicesDelegate* d) override { receiver = d; }
    void Authenticate() override { calls->push_back("Authenticate"); }
    void SignOut() override { calls->push_back("SignOut"); }
    void ShowAchievementsUI() override { calls->push_back("ShowAchievementsUI"); }
    void ShowLeaderboardUI(const std::string& id) override { calls->push_back("ShowLeaderboardUI " + id); }
    void UnlockAchievement(const std::string& id) override { calls->push_back("Unlock " + id); }
    void ReportScore(const std::string& id, int score) override {
        // Id and score are joined with spaces: "board" with 250 is recorded as "ReportScore board
        // 250".
        calls->push_back("ReportScore " + id + " " + std::to_string(score));
    }
    void GetScore(const std::string& id) override { calls->push_back("GetScore " + id); }
    bool IsAuthenticated() override { return signedIn; }
};

// The game-services side as the main scene has it: definitions, player record, score manager,
// achievements and the services object (manager and game-services side; no ad side, so start-up never
// completes by itself and only the game-services readiness is looked at).
class GameServicesTestWorld : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        ResetStatics();
        Velk::ThirdParties::GameServices::GameServicesFactory::SetOverride([this] {
            auto made = std::make_unique<ScriptedGameServices>();
            made->calls = &calls;
            adapter = made.get();
            return made;
        });
        Platform::Engine::BuildScope scope;
        game = Make("GameDef")->AddComponent<Velk::Games::Skarn::Game>();
        game->charactersShopData.resize(3);
        game->gameServices.DefaultLeaderboardHash = "board";
        game->gameServices.DefaultAchievementsHashes = {"a200", "a500", "a1000", "a2000", "all-heroes"};
        save = Make("SaveDataManager")->AddComponent<Velk::Games::Skarn::SaveDataManager>();
        score = Make("ScoreManager")->AddComponent<Velk::Games::Skarn::ScoreManager>();
        achievements = Make("AchievementsManager")->AddComponent<Velk::Games::Skarn::AchievementsManager>();
        Platform::GameObject* services = Make("ThirdParties");
        manager = services->AddComponent<Velk::Games::Skarn::ThirdPartyManager>();
        gameServices = services->AddComponent<Velk::Games::Skarn::ThirdPartyGameServices>();
        scope.Close();
        Step();  // Start: the subscriptions
    }
    void TearDown() override {
        TestWorld::TearDown();
        ResetStatics();
    }
    static void ResetStatics() {
        using namespace Velk::Games::Skarn;
        Velk::ThirdParties::GameServices::GameServicesFactory::SetOverride({});
        Velk::ThirdParties::GameServices::GameServices::ResetForTests();
        Platform::RemoteSettings::Reset();
        Testing::EventRaiser::Reset(Velk::Games::Skarn::ThirdPartyManager::OnThirdPartiesLoaded());
        Testing::EventRaiser::Reset(Velk::Games::Skarn::ThirdPartyAds::OnRewardedFinished());
        Testing::EventRaiser::Reset(Velk::Games::Skarn::ThirdPartyGameServices::OnHighScoreLoaded());
        Testing::EventRaiser::Reset(GameManager::OnStartGame());
        Testing::EventRaiser::Reset(GameManager::OnEndGame());
        Testing::EventRaiser::Reset(GameManager::OnContinueGame());
        Testing::EventRaiser::Reset(GameManager::OnResetGame());
        Testing::EventRaiser::Reset(ScoreManager::OnHighScoreChange());
        Testing::EventRaiser::Reset(ScoreManager::OnScoreChange());
        ThirdPartyGameServices::ResetForTests();
        ThirdPartyManager::ResetForTests();
        AchievementsManager::ResetForTests();
        ScoreManager::ResetForTests();
        SaveDataManager::ResetForTests();
    }
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    // These point into the scene and are good only until TearDown resets the engine.
    Velk::Games::Skarn::Game* game = nullptr;
    Velk::Games::Skarn::SaveDataManager* save = nullptr;
    Velk::Games::Skarn::ScoreManager* score = nullptr;
    Velk::Games::Skarn::AchievementsManager* achievements = nullptr;
    Velk::Games::Skarn::ThirdPartyManager* manager = nullptr;
    Velk::Games::Skarn::ThirdPartyGameServices* gameServices = nullptr;
    ScriptedGameServices* adapter = nullptr;
    std::vector<std::string> calls;
};

} // namespace Testing
