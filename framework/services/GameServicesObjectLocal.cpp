/*
 * Forwards requests to the SDK and turns its callbacks into receiver calls. Callbacks capture a
 * weak reference to _alive instead of this, so an answer arriving after the adapter's destruction
 * fails to lock and is dropped. The receiver is looked up when the answer arrives, not when the
 * request is made.
 */
#include "framework/services/GameServicesObjectLocal.h"

namespace Velk::ThirdParties::GameServices {

GameServicesObjectLocal::GameServicesObjectLocal(Platform::LocalGameServices* sdk)
    : _sdk(sdk != nullptr ? *sdk : Platform::LocalGameServices::Shared()),
      _alive(std::make_shared<GameServicesObjectLocal*>(this)) {}

void GameServicesObjectLocal::Authenticate() {
    std::weak_ptr<GameServicesObjectLocal*> alive = _alive;
    _sdk.Authenticate([alive](bool success) {
        if (const auto self = alive.lock(); self && (*self)->gameServicesDelegate != nullptr)
            (*self)->gameServicesDelegate->OnGameServicesAuthenticated(success);
    });
}

void GameServicesObjectLocal::ShowAchievementsUI() { _sdk.ShowAchievements(); }
void GameServicesObjectLocal::UnlockAchievement(const std::string& achievementID) { _sdk.UnlockAchievement(achievementID); }
void GameServicesObjectLocal::ReportScore(const std::string& leaderboardID, int score) {
    // Widening to 64 bits keeps every int score unchanged, negative ones included.
    _sdk.ReportScore(leaderboardID, static_cast<std::int64_t>(score));
}
bool GameServicesObjectLocal::IsAuthenticated() { return _sdk.IsSignedIn(); }

void GameServicesObjectLocal::LoadLocalPlayerScore(const std::string& leaderboardID,
                                                   Platform::LocalGameServices::ScoreQuery query) {
    std::weak_ptr<GameServicesObjectLocal*> alive = _alive;
    _sdk.LoadScores(leaderboardID, query, [alive](std::vector<Platform::LocalGameServices::ScoreEntry> rows) {
        // The lock keeps only the pointer holder alive, not the adapter, so destruction must not
        // run on another thread during the callback.
        const auto self = alive.lock();
        if (!self || (*self)->gameServicesDelegate == nullptr) return;
        for (const auto& row : rows) {
            if (row.IsLocalPlayer) {
                (*self)->gameServicesDelegate->OnScoreLoaded(row.FormattedValue);
                // Stops at the first match, so a query gives at most one OnScoreLoaded call.
                return;
            }
        }
    });
}

} // namespace Velk::ThirdParties::GameServices
