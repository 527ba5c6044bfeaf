#include "game/flow/GameManager.h"

namespace Velk::Games::Skarn {

void GameManager::StartGame() {
    _playerController->OnCrashing.Add(this, &GameManager::OnPlayerCrashHandler);
    OnStartGame.Raise();
}

void GameManager::EndGame() { OnEndGame.Raise(); }

void GameManager::ContinueGame() {
    _playerController->OnCrashing.Add(this, &GameManager::OnPlayerCrashHandler);
    OnContinueGame.Raise();
}

void GameManager::ResetGame() { OnResetGame.Raise(); }

void GameManager::OnPlayerCrashHandler() {
    _playerController->OnCrashing.Remove(this, &GameManager::OnPlayerCrashHandler);
    EndGame();
}

} // namespace Velk::Games::Skarn
