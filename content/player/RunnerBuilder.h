#pragma once

namespace Skarn::Content {

struct MainSceneContext;

// The runner and the scripts that play with it: the runner object (a root at the lowest point of the
// ring, carrying the hero models), the input manager, the camera rig and the score manager. Sets
// context.player and the game manager's runner.
class RunnerBuilder {
public:
    static void Build(MainSceneContext& context);
};

} // namespace Skarn::Content
