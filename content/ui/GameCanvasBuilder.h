#pragma once
#include "game/config/DailyGemsDef.h"

namespace Platform {
class GameObject;
}
namespace Velk::Games::Skarn {
class GameCanvas;
}

namespace Skarn::Content {

// The game's canvas ("GameCanvas", a screen-space canvas that covers the whole window at the portrait
// layout's scale) with its five panels: in-game, game over, main menu (with the daily gems of `daily`),
// shop and settings. The shop hides itself when created and then shows the hero in use, so the save data
// and the hero selection come before the canvas in the scene.
class GameCanvasBuilder {
public:
    static Velk::Games::Skarn::GameCanvas* Build(const Velk::Games::Skarn::DailyGemsDef& daily = {});
    // Points the game-over panel's seams (reward offer, video, the video's outcome) at the
    // game's services and sound; the main scene calls it, tests that set the seams themselves do not.
    static void ConnectServices();
};

} // namespace Skarn::Content
