#pragma once

namespace Platform {
class GameObject;
}
namespace Velk::Games::Skarn {
class PanelGame;
}

namespace Skarn::Content {

// The in-game panel ("PanelGame"): the two tap areas (the halves of the screen, invisible), the score
// at the top in a pill, the gems with their icon at the top right (they pop when a star is taken), and
// the controls hint near the bottom.
class PanelGameBuilder {
public:
    static Velk::Games::Skarn::PanelGame* Build(Platform::GameObject& canvas);
};

} // namespace Skarn::Content
