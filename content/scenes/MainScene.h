#pragma once
#include "platform/scene/Scene.h"

namespace Skarn::Content {

// The game's main scene: definitions, managers, camera, light, path, runner and heroes.
class MainScene {
public:
    static constexpr const char* Name = "MainScene";
    static void Build(Platform::Scene& scene);
};

} // namespace Skarn::Content
