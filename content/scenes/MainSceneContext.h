#pragma once

namespace Platform {
class GameObject;
}
namespace Velk::Games::Skarn {
class GameManager;
}

namespace Skarn::Content {

// The objects of the main scene that builders of several content areas refer to, filled in build order.
struct MainSceneContext {
    Velk::Games::Skarn::GameManager* gameManager = nullptr;
    Platform::GameObject* camera = nullptr;           // "MainCamera"
    Platform::GameObject* light = nullptr;            // "DirectionalLight"
    Platform::GameObject* playerSelection = nullptr;  // "PlayerSelection": one child per hero
    Platform::GameObject* path = nullptr;             // "PathGenerator"
    Platform::GameObject* player = nullptr;           // the runner
};

} // namespace Skarn::Content
