#pragma once
#include <string>

#include "framework/patterns/SingletonMonobehaviour.h"
#include "framework/services/GameServicesDelegate.h"
#include "platform/core/Event.h"

namespace Velk::Games::Skarn {

// The game's side of the platform's game services: signs the player in at start-up, reports readiness to
// ThirdPartyManager, hands the leaderboard's score to the score manager (OnHighScoreLoaded),
// reports every new best, unlocks achievements by index and opens the services' own screens.
//
// Sits on the ThirdPartyManager's object; reached as ThirdPartyManager::Instance()->GameServices().
// Everything runs on the main thread: the adapters deliver their answers there.
class ThirdPartyGameServices : public Velk::DesignPatterns::SingletonMonobehaviour<ThirdPartyGameServices>,
                               public Velk::ThirdParties::GameServices::GameServicesDelegate {
public:
    // Once true, never false again: the authentication answered (either way) or a score was delivered.
    bool IsInitializated() const { return _isInitializated; }

    // Start-up (once, from ThirdPartyManager): make the facade with this as receiver, sign out, sign in.
    void Init();
    // Main menu: open the screen when signed in, else start a sign-in (the screen does not follow).
    void ShowLeaderboardUI();
    void ShowAchievementsUI();
    // Achievements: unlock the id at index of the achievement list; index 4 is owning every hero.
    // An index outside the list is logged and unlocks nothing.
    void UnlockScoreAchievemnt(int index);
    void UnlockAllCharactersAchievement();
    void GetScore();
    // Reports the record's best score to the leaderboard.
    void PushScoreToLeaderboard();

    void OnGameServicesAuthenticated(bool success) override;
    // score: the leaderboard's formatted text. Only a plain decimal integer that fits an int is taken
    // (Velk::Utils::ParseDecimalInt); any other text is ignored, and the side stays as it was.
    void OnScoreLoaded(const std::string& score) override;

    static constexpr int AllCharactersAchievementIndex = 4;

    // The player's score as the leaderboard holds it.
    static Platform::EventSource<int>& OnHighScoreLoaded() { return s_highScoreLoaded; }

private:
    static inline Platform::Event<int> s_highScoreLoaded;

    void UnlockAchievementAt(int index);

    bool _isInitializated = false;
};

} // namespace Velk::Games::Skarn
