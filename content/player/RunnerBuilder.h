#pragma once

namespace Skarn::Content {

struct MainSceneContext;

// The runner and the scripts that play with it: the runner object (a root at the lowest point of the
// ring, carrying the hero models), the input manager, the camera rig and the score manager. Sets
// context.player and the game manager's runner.
class RunnerBuilder {
public:
    // The score manager's authored values (checked with the content at start).
    static constexpr int PointsToAddOnNewPath = 1;
    static constexpr int PointsFactorToLevelUp = 500;

    static void Build(MainSceneContext& context);
};

} // namespace Skarn::Content
