#pragma once
#include "platform/scene/Scene.h"

namespace Skarn::Content {

// The scene the app starts in: a title screen with a small progress indicator, and the scene loader that
// loads the main scene behind it and unloads the splash once the services are ready.
class SplashScene {
public:
    static constexpr const char* Name = "SplashScene";
    static void Build(Platform::Scene& scene);
};

} // namespace Skarn::Content
