#pragma once

namespace Platform {
class GameObject;
}
namespace Velk::Games::Skarn {
class GameCanvas;
}

namespace Skarn::Content {

// The game's canvas ("GameCanvas", a screen-space canvas that covers the whole window at the portrait
// layout's scale) with its panels: the in-game panel and the game-over panel. The other three panels are
// added by their own builders, which set the canvas's references (call them between Begin and the end
// of the scene build, so the canvas holds every reference before it starts).
class GameCanvasBuilder {
public:
    static Velk::Games::Skarn::GameCanvas* Build();
};

} // namespace Skarn::Content
