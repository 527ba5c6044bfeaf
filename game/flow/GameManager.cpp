#include "game/flow/GameManager.h"

namespace Velk::Games::Skarn {

// A start or a continue while the crash is still listened to (two in a row) keeps one handler: one crash,
// one end of the run.
void GameManager::StartGame() {
    _playerController->OnCrashing.Remove(this, &GameManager::OnPlayerCrashHandler);
    _playerController->OnCrashing.Add(this, &GameManager::OnPlayerCrashHandler);
    OnStartGame.Raise();
}

void GameManager::EndGame() { OnEndGame.Raise(); }

void GameManager::ContinueGame() {
    _playerController->OnCrashing.Remove(this, &GameManager::OnPlayerCrashHandler);
    _playerController->OnCrashing.Add(this, &GameManager::OnPlayerCrashHandler);
    OnContinueGame.Raise();
}

void GameManager::ResetGame() { OnResetGame.Raise(); }

void GameManager::OnPlayerCrashHandler() {
    _playerController->OnCrashing.Remove(this, &GameManager::OnPlayerCrashHandler);
    EndGame();
}

} // namespace Velk::Games::Skarn
