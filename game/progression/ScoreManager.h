#pragma once
#include <array>
#include <string>

#include "framework/patterns/SingletonMonobehaviour.h"
#include "platform/core/Event.h"

namespace Velk::Games::Skarn {

// The score of the current run and the best score. During a run every path piece recycled to the far end
// of the ring scores _pointsToAddOnNewPath points; every _pointsFactorToLevelUp pieces the level-up
// sound plays. At the end of a run (and when the leaderboard reports a stored score) the best score of
// the player record is raised when beaten. The score never feeds back into the path's speed.
class ScoreManager : public Velk::DesignPatterns::SingletonMonobehaviour<ScoreManager> {
public:
    static Platform::EventSource<>& OnScoreChange() { return s_scoreChange; }      // after every score increase
    static Platform::EventSource<>& OnHighScoreChange() { return s_highScoreChange; }  // after the record's best score was raised

    // Authored; both must be positive (both divide). Content checks its values with CheckAuthoredValues.
    int _pointsToAddOnNewPath = 1;
    int _pointsFactorToLevelUp = 500;

    // Empty when the values can be authored, else what is wrong with them.
    static std::string CheckAuthoredValues(int pointsToAddOnNewPath, int pointsFactorToLevelUp);

    int CurrentScore() const { return _currentScore; }

    // Strictly greater wins: sets the record's HighestScore and raises OnHighScoreChange. Does not save.
    void UpdateHighScore(int score);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline Platform::Event<> s_scoreChange;
    static inline Platform::Event<> s_highScoreChange;

    void OnPathRotatedToEndHandler();
    void CheckLevelUp();

    void OnStartGame();
    void OnEndGame();
    void OnContinueGame();
    void OnResetGame();

    int _currentScore = 0;
    // The path's turns while a run goes on: a second start or continue replaces it, one turn scores once.
    Platform::Connection _pathConnection;
    std::array<Platform::Connection, 5> _connections;  // the game manager's four events, the leaderboard's score
};

} // namespace Velk::Games::Skarn
