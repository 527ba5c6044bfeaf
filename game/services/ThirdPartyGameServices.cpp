/*
 * Signs the player in through the static GameServices facade and handles its answers. Init
 * registers this object as the receiver, so a sign-in is answered in OnGameServicesAuthenticated
 * and a requested score in OnScoreLoaded. Both callbacks can set the same ready flag and then call
 * ThirdPartyManager::CheckInitialization, which decides whether start-up is complete. Leaderboard
 * and achievement ids are read from the Game configuration at the time of each call.
 */
#include "game/services/ThirdPartyGameServices.h"

#include <optional>

#include "framework/services/GameServices.h"
#include "framework/utils/DecimalText.h"
#include "game/config/Game.h"
#include "game/progression/SaveDataManager.h"
#include "game/services/ThirdPartyManager.h"
#include "platform/core/Log.h"

namespace Velk::Games::Skarn {

using Velk::ThirdParties::GameServices::GameServices;

void ThirdPartyGameServices::Init() {
    GameServices::InitGameServices(this);
    // Every app start begins with a fresh sign-in.
    GameServices::SignOut();
    GameServices::Authenticate();
}

void ThirdPartyGameServices::ShowLeaderboardUI() {
    if (GameServices::IsAuthenticated()) {
        GameServices::ShowLeaderboardUI(Game::GameServices().LeaderboardHash());
    } else {
        GameServices::Authenticate();
    }
}

void ThirdPartyGameServices::ShowAchievementsUI() {
    if (GameServices::IsAuthenticated()) {
        GameServices::ShowAchievementsUI();
    } else {
        GameServices::Authenticate();
    }
}

void ThirdPartyGameServices::UnlockScoreAchievemnt(int index) { UnlockAchievementAt(index); }

void ThirdPartyGameServices::UnlockAllCharactersAchievement() { UnlockAchievementAt(AllCharactersAchievementIndex); }

void ThirdPartyGameServices::UnlockAchievementAt(int index) {
    const auto& ids = Game::GameServices().AchievementsHashes();
    // The sign is tested before the cast, because a negative int would turn into a huge size_t.
    // With four ids in the list, index 3 is unlocked and index 4 is only logged.
    if (index < 0 || static_cast<std::size_t>(index) >= ids.size()) {
        Platform::Log::Warning("ThirdPartyGameServices: no achievement id at index " + std::to_string(index) +
                               " (the list holds " + std::to_string(ids.size()) +
                               "; it needs five: four scores, then owning every hero); nothing was unlocked");
        return;
    }
    GameServices::UnlockAchievement(ids[static_cast<std::size_t>(index)]);
}

void ThirdPartyGameServices::GetScore() { GameServices::GetScore(Game::GameServices().LeaderboardHash()); }

void ThirdPartyGameServices::PushScoreToLeaderboard() {
    GameServices::ReportScore(Game::GameServices().LeaderboardHash(), SaveDataManager::Instance()->GetHighestScore());
}

void ThirdPartyGameServices::OnGameServicesAuthenticated(bool success) {
    // A failed sign-in skips the score traffic but still counts as ready below, so it does not
    // hold up start-up.
    if (success) {
        GetScore();
        PushScoreToLeaderboard();
    }
    _isInitializated = true;
    ThirdPartyManager::Instance()->CheckInitialization();
}

void ThirdPartyGameServices::OnScoreLoaded(const std::string& score) {
    const std::optional<int> value = Velk::Utils::ParseDecimalInt(score);
    // Text that does not parse leaves before the flag is touched, so it neither raises the event
    // nor counts as an answer.
    if (!value) return;
    s_highScoreLoaded.Raise(*value);
    _isInitializated = true;
    ThirdPartyManager::Instance()->CheckInitialization();
}

} // namespace Velk::Games::Skarn
