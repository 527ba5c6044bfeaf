#pragma once

namespace Platform {
class GameObject;
}
namespace Velk::Games::Skarn {
class PanelGameOver;
}

namespace Skarn::Content {

// The game-over panel ("PanelGameOver"): a dimmed backdrop and a card with the run's score, the best
// score, the gems with their icon, the reward button ("+50" gems for a video, hidden unless offered)
// and the menu button. The card pops in on opening.
class PanelGameOverBuilder {
public:
    static Velk::Games::Skarn::PanelGameOver* Build(Platform::GameObject& canvas);
};

} // namespace Skarn::Content
