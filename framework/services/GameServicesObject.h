#pragma once
#include <string>

#include "framework/services/GameServicesDelegate.h"

namespace Velk::ThirdParties::GameServices {

// One platform's game services (sign-in, one leaderboard, achievements, the two system screens). The
// receiver given to Init is not owned and must outlive the adapter's answers.
class GameServicesObject {
public:
    virtual ~GameServicesObject() = default;

    virtual void Init(GameServicesDelegate* delegateObject) = 0;
    virtual void Authenticate() = 0;
    virtual void SignOut() = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI(const std::string& leaderboardID) = 0;
    virtual void UnlockAchievement(const std::string& achievementID) = 0;
    virtual void ReportScore(const std::string& leaderboardID, int score) = 0;
    virtual void GetScore(const std::string& leaderboardID) = 0;
    virtual bool IsAuthenticated() = 0;
};

} // namespace Velk::ThirdParties::GameServices
