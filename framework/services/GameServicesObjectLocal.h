#pragma once
#include <memory>
#include <string>

#include "framework/services/GameServicesObject.h"
#include "platform/services/LocalGameServices.h"

namespace Velk::ThirdParties::GameServices {

// What the phone adapters share: both drive the same game-services SDK (on the desktop, its stand-in
// Platform::LocalGameServices::Shared()) and differ only in sign-out, the leaderboard screen and the score
// query, which each adapter supplies. Answers reach the receiver on the main thread, as the SDK delivers
// them; an adapter gone before its answer arrives is not called.
class GameServicesObjectLocal : public GameServicesObject {
public:
    // Activating the SDK as the platform's provider has nothing to do on the stand-in: Init keeps the receiver.
    void Init(GameServicesDelegate* delegateObject) override { gameServicesDelegate = delegateObject; }
    void Authenticate() override;
    void ShowAchievementsUI() override;
    // Progress 100 per cent: completed. The completion answer is not awaited.
    void UnlockAchievement(const std::string& achievementID) override;
    void ReportScore(const std::string& leaderboardID, int score) override;
    bool IsAuthenticated() override;

protected:
    // sdk: null means the shared stand-in. Not owned.
    explicit GameServicesObjectLocal(Platform::LocalGameServices* sdk);

    Platform::LocalGameServices& Sdk() { return _sdk; }
    // Runs query on the leaderboard and hands the receiver the local player's row, when the answer holds one.
    void LoadLocalPlayerScore(const std::string& leaderboardID, Platform::LocalGameServices::ScoreQuery query);

private:
    Platform::LocalGameServices& _sdk;
    GameServicesDelegate* gameServicesDelegate = nullptr;
    // Answers still on their way hold this weakly.
    std::shared_ptr<GameServicesObjectLocal*> _alive;
};

} // namespace Velk::ThirdParties::GameServices
