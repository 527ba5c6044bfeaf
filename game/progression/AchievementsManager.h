#pragma once
#include <array>

#include "framework/patterns/SingletonMonobehaviour.h"
#include "platform/core/Connection.h"

namespace Velk::Games::Skarn {

// Decides when the five achievements are earned and asks the game services to unlock them: indices 0 to
// 3 when the best score is strictly above 200, 500, 1000 and 2000; index 4 when every hero is owned. No
// record of earlier unlocks is kept: every passing test asks again and the services ignore repeats.
//
// CheckScoreAchievements runs on every ScoreManager::OnHighScoreChange(). CheckAllHeroesAchievement is for
// the shop, which calls it right after a hero is paid for and marked as owned.
class AchievementsManager : public Velk::DesignPatterns::SingletonMonobehaviour<AchievementsManager> {
public:
    void CheckScoreAchievements();
    // An empty hero list counts as all owned (the test only looks for a hero not owned).
    void CheckAllHeroesAchievement();

    void Start() override;
    void OnDestroy() override;

    std::array<int, 4> _scores{200, 500, 1000, 2000};

private:
    Platform::Connection _bestConnection;
};

} // namespace Velk::Games::Skarn
