#include "game/flow/GameManager.h"

namespace Velk::Games::Skarn {

// A start or a continue while the crash is still listened to (two in a row) replaces the subscription:
// one crash, one end of the run.
void GameManager::StartGame() {
    FollowCrash();
    s_startGame.Raise();
}

void GameManager::EndGame() { s_endGame.Raise(); }

void GameManager::ContinueGame() {
    FollowCrash();
    s_continueGame.Raise();
}

void GameManager::ResetGame() { s_resetGame.Raise(); }

void GameManager::FollowCrash() {
    _crashConnection = _playerController->OnCrashing().Connect(this, &GameManager::OnPlayerCrashHandler);
}

void GameManager::OnPlayerCrashHandler() {
    _crashConnection.Disconnect();
    EndGame();
}

} // namespace Velk::Games::Skarn
