#pragma once
#include <memory>
#include <string>

#include "framework/services/GameServicesDelegate.h"
#include "framework/services/GameServicesObject.h"

namespace Velk::ThirdParties::GameServices {

// The static facade over the running platform's game-services adapter. InitGameServices makes the one
// instance and, on its first call, the adapter (GameServicesFactory); every other operation does nothing
// (IsAuthenticated answers false) before that, or when the platform has no adapter. Main thread only.
class GameServices {
public:
    static void InitGameServices(GameServicesDelegate* delegateObject);
    static void Authenticate();
    static void SignOut();
    static void ShowAchievementsUI();
    static void ShowLeaderboardUI(const std::string& leaderboardID);
    static void UnlockAchievement(const std::string& achievementID);
    static void ReportScore(const std::string& leaderboardID, int score);
    static void GetScore(const std::string& leaderboardID);
    static bool IsAuthenticated();

    // Whether InitGameServices made the instance; the adapter it holds (null when there is none).
    static bool HasInstance() { return s_instance != nullptr; }
    static GameServicesObject* Adapter();
    // Drops the instance and its adapter (tests, and the engine's reset between in-process runs).
    static void ResetForTests();

    // The instance's side of the operations above.
    void Init(GameServicesDelegate* delegateObject);
    void AuthenticateGameServices();
    void SignOutGameServices();
    void ShowAchievementsUIGameServices();
    void ShowLeaderboardUIGameServices(const std::string& leaderboardID);
    void UnlockAchievementGameServices(const std::string& achievementID);
    void ReportScoreGameServices(const std::string& leaderboardID, int score);
    void GetScoreGameServices(const std::string& leaderboardID);
    bool IsAuthenticatedGameServices();

private:
    static inline std::unique_ptr<GameServices> s_instance;
    std::unique_ptr<GameServicesObject> _gameServices;
};

} // namespace Velk::ThirdParties::GameServices
