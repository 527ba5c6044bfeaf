#pragma once
#include <vector>

#include "platform/scene/SceneManager.h"

namespace Skarn::Content {

// The game's main scene: definitions, managers, camera, light, path, runner and heroes.
class MainScene {
public:
    static constexpr const char* Name = "MainScene";
    // The scene in its background-loading stages, one content area or two each.
    static std::vector<Platform::SceneManager::Builder> Stages();
};

} // namespace Skarn::Content
