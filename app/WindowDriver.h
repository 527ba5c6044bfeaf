#pragma once
#include "platform/scene/Script.h"

namespace Velk::Games::Skarn {
class GameManager;
class InputManager;
}

namespace Skarn::App {

// The minimal way to play in the window until the menus exist: in the menu a key or a click starts a run
// (GameManager::StartGame); during a run a click or touch on the left or right half of the window, or
// Left / A and Right / D, taps that side (InputManager::TapLeftButton / TapRightButton), one lane per
// press; after a crash a key or click, once the throw has had a moment to show, puts the world back for
// the next run (GameManager::ResetGame). Presses count when they go down; held keys do not repeat.
// Escape is the services' (the exit question).
class WindowDriver : public Platform::Script {
public:
    // A press this soon after the crash does not reset yet (the player may still be tapping).
    static constexpr float ResetGuardSeconds = 0.6f;

    // Kept across scene loads: it is made while the splash is the active scene.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class Phase { Menu, Running, Over };
    void OnEndGame();
    static bool AnyPress();

    Velk::Games::Skarn::GameManager* _manager = nullptr;
    Velk::Games::Skarn::InputManager* _input = nullptr;
    Phase _phase = Phase::Menu;
    float _sinceCrash = 0.0f;
    bool _subscribed = false;
};

} // namespace Skarn::App
