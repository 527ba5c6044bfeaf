#include "framework/services/GameServicesObjectIOS.h"

#include "platform/services/LocalGameServices.h"

namespace Velk::ThirdParties::GameServices {

GameServicesObjectIOS::GameServicesObjectIOS(Platform::LocalGameServices* sdk)
    : _sdk(sdk != nullptr ? *sdk : Platform::LocalGameServices::Shared()),
      _alive(std::make_shared<GameServicesObjectIOS*>(this)) {}

GameServicesObjectIOS::~GameServicesObjectIOS() = default;

void GameServicesObjectIOS::Authenticate() {
    std::weak_ptr<GameServicesObjectIOS*> alive = _alive;
    _sdk.Authenticate([alive](bool success) {
        if (const auto self = alive.lock(); self && (*self)->gameServicesDelegate != nullptr)
            (*self)->gameServicesDelegate->OnGameServicesAuthenticated(success);
    });
}

void GameServicesObjectIOS::ShowAchievementsUI() { _sdk.ShowAchievements(); }
void GameServicesObjectIOS::ShowLeaderboardUI(const std::string&) { _sdk.ShowLeaderboard({}); }
void GameServicesObjectIOS::UnlockAchievement(const std::string& achievementID) { _sdk.UnlockAchievement(achievementID); }
void GameServicesObjectIOS::ReportScore(const std::string& leaderboardID, int score) {
    _sdk.ReportScore(leaderboardID, static_cast<std::int64_t>(score));
}

void GameServicesObjectIOS::GetScore(const std::string& leaderboardID) {
    std::weak_ptr<GameServicesObjectIOS*> alive = _alive;
    _sdk.LoadScores(leaderboardID, {}, [alive](std::vector<Platform::LocalGameServices::ScoreEntry> rows) {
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

bool GameServicesObjectIOS::IsAuthenticated() { return _sdk.IsSignedIn(); }

} // namespace Velk::ThirdParties::GameServices
