/*
 * Opens the leaderboard screen without an id and queries scores with default settings; a player
 * outside the returned rows gets no OnScoreLoaded call.
 */
#include "framework/services/GameServicesObjectIOS.h"

namespace Velk::ThirdParties::GameServices {

void GameServicesObjectIOS::ShowLeaderboardUI(const std::string&) { Sdk().ShowLeaderboard({}); }
void GameServicesObjectIOS::GetScore(const std::string& leaderboardID) { LoadLocalPlayerScore(leaderboardID, {}); }

} // namespace Velk::ThirdParties::GameServices
