#pragma once
#include "framework/services/GameServicesObject.h"

namespace Velk::ThirdParties::GameServices {

// The simulated adapter: always signed in, answers the authentication at once (inside the call), and
// does nothing for every other operation.
class GameServicesObjectEditor final : public GameServicesObject {
public:
    void Init(GameServicesDelegate* delegateObject) override { _delegate = delegateObject; }
    void Authenticate() override;
    void SignOut() override {}
    void ShowAchievementsUI() override {}
    void ShowLeaderboardUI(const std::string&) override {}
    void UnlockAchievement(const std::string&) override {}
    void ReportScore(const std::string&, int) override {}
    void GetScore(const std::string&) override {}
    bool IsAuthenticated() override { return true; }

private:
    GameServicesDelegate* _delegate = nullptr;
};

} // namespace Velk::ThirdParties::GameServices
