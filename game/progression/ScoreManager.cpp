#include "game/progression/ScoreManager.h"

#include <cassert>

#include "game/audio/AudioController.h"
#include "game/flow/GameManager.h"
#include "game/path/PathGenerator.h"
#include "game/progression/SaveDataManager.h"
#include "game/services/ThirdPartyGameServices.h"
#include "game/services/ThirdPartyManager.h"

namespace Velk::Games::Skarn {

// The points are checked first, so when both values are wrong only the first is reported.
std::string ScoreManager::CheckAuthoredValues(int pointsToAddOnNewPath, int pointsFactorToLevelUp) {
    if (pointsToAddOnNewPath <= 0) {
        return "_pointsToAddOnNewPath: " + std::to_string(pointsToAddOnNewPath) +
               ": must be a positive number of points per piece";
    }
    if (pointsFactorToLevelUp <= 0) {
        return "_pointsFactorToLevelUp: " + std::to_string(pointsFactorToLevelUp) +
               ": must be a positive number of pieces per level";
    }
    return {};
}

void ScoreManager::Awake() {
    SingletonMonobehaviour::Awake();
    assert(_pointsToAddOnNewPath != 0 && "_pointsToAddOnNewPath divides the score: author a non-zero value");
    assert(_pointsFactorToLevelUp != 0 && "_pointsFactorToLevelUp divides the level count: author a non-zero value");
}

void ScoreManager::Start() {
    _connections = {GameManager::OnStartGame().Connect(this, &ScoreManager::OnStartGame),
                    GameManager::OnEndGame().Connect(this, &ScoreManager::OnEndGame),
                    GameManager::OnContinueGame().Connect(this, &ScoreManager::OnContinueGame),
                    GameManager::OnResetGame().Connect(this, &ScoreManager::OnResetGame),
                    // The leaderboard's score is kept when it beats the local best.
                    ThirdPartyGameServices::OnHighScoreLoaded().Connect(this, &ScoreManager::UpdateHighScore)};
}

void ScoreManager::OnDestroy() {
    // The events are class-wide and outlive this object.
    for (Platform::Connection& connection : _connections) connection.Disconnect();
    _pathConnection.Disconnect();
    SingletonMonobehaviour::OnDestroy();
}

void ScoreManager::UpdateHighScore(int score) {
    SaveDataManager* save = SaveDataManager::Instance();
    if (save->GetHighestScore() >= score) return;
    save->SetHighestScore(score);
    s_highScoreChange.Raise();
}

void ScoreManager::OnPathRotatedToEndHandler() {
    _currentScore += _pointsToAddOnNewPath;
    CheckLevelUp();
    s_scoreChange.Raise();
}

void ScoreManager::CheckLevelUp() {
    // Dividing by the points per piece gives the pieces scored so far. With 10 points and a factor
    // of 5, a score of 50 is 5 pieces and plays the sound; 60 is 6 pieces, remainder 1, and
    // returns. The score has just been increased, so 0 is not tested here.
    if ((_currentScore / _pointsToAddOnNewPath) % _pointsFactorToLevelUp != 0) return;
    // A scene without sound (some tests) has no audio controller.
    if (AudioController* audio = AudioController::Instance()) audio->PlayLevelUpSound();
}

// The score is not cleared at the start: it is 0 because the run before ended with a reset.
void ScoreManager::OnStartGame() {
    _pathConnection = PathGenerator::OnPathRotatedToEnd().Connect(this, &ScoreManager::OnPathRotatedToEndHandler);
}

void ScoreManager::OnEndGame() {
    _pathConnection.Disconnect();
    UpdateHighScore(_currentScore);
    // The run's gems and its best are in the record now: saved at once, so a crash or a kill after the
    // run costs nothing.
    SaveDataManager::Instance()->Save();
}

void ScoreManager::OnContinueGame() {
    _pathConnection = PathGenerator::OnPathRotatedToEnd().Connect(this, &ScoreManager::OnPathRotatedToEndHandler);
}

void ScoreManager::OnResetGame() {
    _pathConnection.Disconnect();
    _currentScore = 0;
}

} // namespace Velk::Games::Skarn
