#include "framework/services/GameServicesObjectAndroid.h"

#include "platform/services/LocalGameServices.h"

namespace Velk::ThirdParties::GameServices {

GameServicesObjectAndroid::GameServicesObjectAndroid(Platform::LocalGameServices* sdk)
    : _sdk(sdk != nullptr ? *sdk : Platform::LocalGameServices::Shared()),
      _alive(std::make_shared<GameServicesObjectAndroid*>(this)) {}

GameServicesObjectAndroid::~GameServicesObjectAndroid() = default;

// Activating the SDK as the platform's provider has nothing to do on the stand-in.
void GameServicesObjectAndroid::Init(GameServicesDelegate* delegateObject) { gameServicesDelegate = delegateObject; }

void GameServicesObjectAndroid::Authenticate() {
    std::weak_ptr<GameServicesObjectAndroid*> alive = _alive;
    _sdk.Authenticate([alive](bool success) {
        if (const auto self = alive.lock(); self && (*self)->gameServicesDelegate != nullptr)
            (*self)->gameServicesDelegate->OnGameServicesAuthenticated(success);
    });
}

void GameServicesObjectAndroid::SignOut() { _sdk.SignOut(); }
void GameServicesObjectAndroid::ShowAchievementsUI() { _sdk.ShowAchievements(); }
void GameServicesObjectAndroid::ShowLeaderboardUI(const std::string& leaderboardID) { _sdk.ShowLeaderboard(leaderboardID); }
// Progress 100 per cent: completed. The completion answer is not awaited.
void GameServicesObjectAndroid::UnlockAchievement(const std::string& achievementID) { _sdk.UnlockAchievement(achievementID); }
void GameServicesObjectAndroid::ReportScore(const std::string& leaderboardID, int score) {
    _sdk.ReportScore(leaderboardID, static_cast<std::int64_t>(score));
}

void GameServicesObjectAndroid::GetScore(const std::string& leaderboardID) {
    std::weak_ptr<GameServicesObjectAndroid*> alive = _alive;
    _sdk.LoadScores(leaderboardID, {.PlayerCentered = true, .Rows = 1},
                    [alive](std::vector<Platform::LocalGameServices::ScoreEntry> rows) {
                        const auto self = alive.lock();
                        if (!self || (*self)->gameServicesDelegate == nullptr) return;
                        for (const auto& row : rows) {
                            if (row.IsLocalPlayer) {
                                (*self)->gameServicesDelegate->OnScoreLoaded(row.FormattedValue);
                                return;
                            }
                        }
                    });
}

bool GameServicesObjectAndroid::IsAuthenticated() { return _sdk.IsSignedIn(); }

} // namespace Velk::ThirdParties::GameServices
