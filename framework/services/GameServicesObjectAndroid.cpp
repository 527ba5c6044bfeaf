/*
 * Supplies the operations the shared base leaves open, using its SDK reference and score query.
 */
#include "framework/services/GameServicesObjectAndroid.h"

namespace Velk::ThirdParties::GameServices {

void GameServicesObjectAndroid::SignOut() { Sdk().SignOut(); }
void GameServicesObjectAndroid::ShowLeaderboardUI(const std::string& leaderboardID) { Sdk().ShowLeaderboard(leaderboardID); }
void GameServicesObjectAndroid::GetScore(const std::string& leaderboardID) {
    // One row is enough, because only the local player's row is reported.
    LoadLocalPlayerScore(leaderboardID, {.PlayerCentered = true, .Rows = 1});
}

} // namespace Velk::ThirdParties::GameServices
