#pragma once
#include "platform/scene/Script.h"

namespace Platform {
class GameObject;
}

namespace Velk::Games::Skarn {

class GameCanvas;

// Keyboard and gamepad (the backend maps the gamepad to keys) as other ways to press the screens'
// buttons, through the event system as a touch would: Left / A and Right / D press the in-game tap areas
// (a down, so the lane change starts on the press) and browse in the shop; Enter / Space press the open
// panel's main button (start on the main menu, back on the settings, buy in the shop, menu on the game
// over). Nothing is pressed while a rewarded video covers the screen. Escape is the exit question, asked
// by the service manager.
class KeyboardControls : public Platform::Script {
public:
    void Update() override;

private:
    // A down and an up (tap areas), or a click (buttons), sent to element.
    static void Tap(Platform::GameObject& element);
    static void Click(Platform::GameObject& element);
    static bool LeftPressed();
    static bool RightPressed();
    static bool MainPressed();
};

} // namespace Velk::Games::Skarn
