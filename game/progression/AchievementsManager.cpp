/*
 * Compares saved progress with the unlock conditions and passes each one met to the game services.
 * The score check is driven by an event connected in Start, the hero check by a direct call.
 */
#include "game/progression/AchievementsManager.h"

#include <algorithm>

#include "game/progression/SaveDataManager.h"
#include "game/progression/ScoreManager.h"
#include "game/services/ThirdPartyGameServices.h"
#include "game/services/ThirdPartyManager.h"

namespace Velk::Games::Skarn {

void AchievementsManager::Start() {
    _bestConnection = ScoreManager::OnHighScoreChange().Connect(this, &AchievementsManager::CheckScoreAchievements);
}

void AchievementsManager::OnDestroy() {
    // The event is class-wide and outlives this object.
    _bestConnection.Disconnect();
    SingletonMonobehaviour::OnDestroy();
}

void AchievementsManager::CheckScoreAchievements() {
    // The handler receives no value, so the saved best must already be updated when the event is
    // raised.
    const int best = SaveDataManager::Instance()->GetHighestScore();
    ThirdPartyGameServices* services = ThirdPartyManager::Instance()->GameServices();
    for (int i = 0; i < static_cast<int>(_scores.size()); ++i) {
        // A best of 500 unlocks index 0 only; 501 unlocks 0 and 1.
        if (best > _scores[static_cast<std::size_t>(i)]) services->UnlockScoreAchievemnt(i);
    }
}

void AchievementsManager::CheckAllHeroesAchievement() {
    const std::vector<bool>& bought = SaveDataManager::Instance()->GetBoughtHeroes();
    if (std::find(bought.begin(), bought.end(), false) == bought.end())
        ThirdPartyManager::Instance()->GameServices()->UnlockAllCharactersAchievement();
}

} // namespace Velk::Games::Skarn
