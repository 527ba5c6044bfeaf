#pragma once
#include <memory>

#include "framework/services/GameServicesObject.h"

namespace Platform {
class LocalGameServices;
}

namespace Velk::ThirdParties::GameServices {

// The iOS game-services adapter. Unlike Android: Init only keeps the receiver, SignOut does nothing, the
// leaderboard screen is the general one (the id is not passed on), and the score query is the default
// one (the top rows), answered for the entry of the local player when it is among them.
class GameServicesObjectIOS final : public GameServicesObject {
public:
    // sdk: null means the shared stand-in. Not owned.
    explicit GameServicesObjectIOS(Platform::LocalGameServices* sdk = nullptr);
    ~GameServicesObjectIOS() override;

    void Init(GameServicesDelegate* delegateObject) override { gameServicesDelegate = delegateObject; }
    void Authenticate() override;
    void SignOut() override {}
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI(const std::string& leaderboardID) override;
    void UnlockAchievement(const std::string& achievementID) override;
    void ReportScore(const std::string& leaderboardID, int score) override;
    void GetScore(const std::string& leaderboardID) override;
    bool IsAuthenticated() override;

private:
    Platform::LocalGameServices& _sdk;
    GameServicesDelegate* gameServicesDelegate = nullptr;
    std::shared_ptr<GameServicesObjectIOS*> _alive;
};

} // namespace Velk::ThirdParties::GameServices
