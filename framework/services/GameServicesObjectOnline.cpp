/*
 * Layers server calls over the local SDK: sign-in, unlocks and the leaderboard screen use both,
 * while sign-out and the score query stay on the SDK.
 */
#include "framework/services/GameServicesObjectOnline.h"

namespace Velk::ThirdParties::GameServices {

// The null default is resolved here because a reference member cannot be bound later.
GameServicesObjectOnline::GameServicesObjectOnline(Platform::LocalGameServices* sdk, Platform::OnlineGameServices* online)
    : GameServicesObjectLocal(sdk), _online(online != nullptr ? *online : Platform::OnlineGameServices::Shared()) {}

void GameServicesObjectOnline::Authenticate() {
    GameServicesObjectLocal::Authenticate();
    _online.SignIn();
}

// The server's account is this device's for good: signing out of the game's services keeps it.
void GameServicesObjectOnline::SignOut() { Sdk().SignOut(); }

void GameServicesObjectOnline::ShowLeaderboardUI(const std::string& leaderboardID) {
    _online.RefreshBoard(leaderboardID);
    Sdk().ShowLeaderboard(leaderboardID);
}

void GameServicesObjectOnline::UnlockAchievement(const std::string& achievementID) {
    GameServicesObjectLocal::UnlockAchievement(achievementID);
    _online.UnlockAchievement(achievementID);
}

void GameServicesObjectOnline::GetScore(const std::string& leaderboardID) {
    // One row is enough, since LoadLocalPlayerScore looks only for the local player's row.
    LoadLocalPlayerScore(leaderboardID, {.PlayerCentered = true, .Rows = 1});
}

} // namespace Velk::ThirdParties::GameServices
