#pragma once
#include "framework/patterns/SingletonMonobehaviour.h"
#include "game/flow/CrashSource.h"
#include "platform/core/Event.h"

namespace Velk::Games::Skarn {

// The hub of a run's life cycle: turns the start button, the runner's crash, a continue and the
// main-menu button into its four events. Keeps no run state.
class GameManager : public Velk::DesignPatterns::SingletonMonobehaviour<GameManager> {
public:
    static Platform::EventSource<>& OnStartGame() { return s_startGame; }
    static Platform::EventSource<>& OnEndGame() { return s_endGame; }
    static Platform::EventSource<>& OnContinueGame() { return s_continueGame; }
    static Platform::EventSource<>& OnResetGame() { return s_resetGame; }

    // The runner of the scene (authored); its crash event ends a run. Held as the crash source only, so
    // that the flow does not depend on the player's classes and a small stand-in can take the runner's
    // place where only the life cycle is under test. Who follows or steers by the runner (the camera,
    // the bot) is given it as an authored reference of its own.
    CrashSource* _playerController = nullptr;

    void StartGame();
    void EndGame();
    void ContinueGame();
    void ResetGame();

private:
    static inline Platform::Event<> s_startGame;
    static inline Platform::Event<> s_endGame;
    static inline Platform::Event<> s_continueGame;
    static inline Platform::Event<> s_resetGame;

    void FollowCrash();
    void OnPlayerCrashHandler();

    Platform::Connection _crashConnection;  // from a start or continue to the crash
};

} // namespace Velk::Games::Skarn
