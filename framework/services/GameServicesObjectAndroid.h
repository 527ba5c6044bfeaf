#pragma once
#include <memory>

#include "framework/services/GameServicesObject.h"

namespace Platform {
class LocalGameServices;
}

namespace Velk::ThirdParties::GameServices {

// The Android game-services adapter, over the platform's game-services SDK (on the desktop, its stand-in
// Platform::LocalGameServices::Shared()). Answers reach the receiver on the main thread, as the SDK
// delivers them. The score query asks for the player-centred row of the public, all-time leaderboard.
class GameServicesObjectAndroid final : public GameServicesObject {
public:
    // sdk: null means the shared stand-in. Not owned.
    explicit GameServicesObjectAndroid(Platform::LocalGameServices* sdk = nullptr);
    ~GameServicesObjectAndroid() override;

    void Init(GameServicesDelegate* delegateObject) override;
    void Authenticate() override;
    void SignOut() override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI(const std::string& leaderboardID) override;
    void UnlockAchievement(const std::string& achievementID) override;
    void ReportScore(const std::string& leaderboardID, int score) override;
    void GetScore(const std::string& leaderboardID) override;
    bool IsAuthenticated() override;

private:
    Platform::LocalGameServices& _sdk;
    GameServicesDelegate* gameServicesDelegate = nullptr;
    // Answers still on their way hold this weakly: an adapter gone before its answer is not called.
    std::shared_ptr<GameServicesObjectAndroid*> _alive;
};

} // namespace Velk::ThirdParties::GameServices
