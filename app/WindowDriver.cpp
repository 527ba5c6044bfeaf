/*
 * Turns presses into calls on the game through a three-phase cycle: Menu to Running on a press,
 * Running to Over when the game raises OnEndGame, Over back to Menu on a later press. Update
 * handles one phase per frame and returns, so the press that starts a run is not also taken as a
 * tap, and the press that resets does not start the next run.
 */
#include "app/WindowDriver.h"

#include "game/flow/GameManager.h"
#include "game/player/InputManager.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"

namespace Skarn::App {
namespace {
using Platform::Input;
using Platform::Key;

constexpr Key StartKeys[] = {Key::Left, Key::Right, Key::A, Key::D, Key::Space, Key::Enter, Key::Other};
} // namespace

void WindowDriver::Awake() { Platform::DontDestroyOnLoad(&GetGameObject()); }

void WindowDriver::Start() {
    Velk::Games::Skarn::GameManager::OnEndGame.Add(this, &WindowDriver::OnEndGame);
    _subscribed = true;
}

void WindowDriver::OnDestroy() {
    // Start may not have run when the object is destroyed, so only a handler that was added is
    // removed.
    if (_subscribed) Velk::Games::Skarn::GameManager::OnEndGame.Remove(this, &WindowDriver::OnEndGame);
}

void WindowDriver::OnEndGame() {
    _phase = Phase::Over;
    _sinceCrash = 0.0f;
}

bool WindowDriver::AnyPress() {
    if (Input::PointerDownCount() > 0) return true;
    for (Key key : StartKeys) {
        if (Input::GetKeyDown(key)) return true;
    }
    return false;
}

void WindowDriver::Update() {
    // The game's objects come with the main scene, which loads in the background behind the splash.
    if (_manager == nullptr || _input == nullptr) {
        _manager = Velk::Games::Skarn::GameManager::Instance();
        _input = Velk::Games::Skarn::InputManager::Instance();
        if (_manager == nullptr || _input == nullptr) return;
    }
    switch (_phase) {
        case Phase::Menu:
            if (!AnyPress()) return;
            // Set before the call, so that an OnEndGame raised inside StartGame would not have its
            // Over phase overwritten.
            _phase = Phase::Running;
            _manager->StartGame();
            return;
        case Phase::Running: {
            // Pointers in the order they went down, then the keys.
            const float half = Input::ScreenWidth() * 0.5f;
            // The phase is tested again for each pointer: once OnEndGame has set Over, the frame's
            // remaining pointers are dropped.
            for (std::size_t i = 0; i < Input::PointerDownCount() && _phase == Phase::Running; ++i) {
                // The middle itself counts as right: at a width of 540, x = 270 taps right.
                if (Input::PointerDown(i).x < half) {
                    _input->TapLeftButton();
                } else {
                    _input->TapRightButton();
                }
            }
            if (Input::GetKeyDown(Key::Left) || Input::GetKeyDown(Key::A)) _input->TapLeftButton();
            if (Input::GetKeyDown(Key::Right) || Input::GetKeyDown(Key::D)) _input->TapRightButton();
            return;
        }
        case Phase::Over:
            _sinceCrash += Platform::Time::UnscaledDeltaTime();
            // A press inside the guard time is dropped, not remembered; at 60 frames a second that
            // is about 36 frames.
            if (_sinceCrash < ResetGuardSeconds || !AnyPress()) return;
            _phase = Phase::Menu;
            _manager->ResetGame();
            return;
    }
}

} // namespace Skarn::App
