#pragma once
#include "framework/patterns/SingletonMonobehaviour.h"
#include "game/flow/CrashSource.h"
#include "platform/core/Event.h"

namespace Velk::Games::Skarn {

class PlayerController;

// The hub of a run's life cycle: turns the start button, the runner's crash, a continue and the
// main-menu button into its four events. Keeps no run state.
class GameManager : public Velk::DesignPatterns::SingletonMonobehaviour<GameManager> {
public:
    static inline Platform::Event<> OnStartGame;
    static inline Platform::Event<> OnEndGame;
    static inline Platform::Event<> OnContinueGame;
    static inline Platform::Event<> OnResetGame;

    // The runner of the scene (authored); its crash event ends a run. Held as the crash source so that
    // a small stand-in can take the runner's place where only the life cycle is under test.
    CrashSource* _playerController = nullptr;
    // The runner, for those who steer by it or follow it (the camera); null while a stand-in is held.
    PlayerController* GetPlayerController() const;

    void StartGame();
    void EndGame();
    void ContinueGame();
    void ResetGame();

private:
    void OnPlayerCrashHandler();
};

} // namespace Velk::Games::Skarn
