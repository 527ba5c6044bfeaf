#pragma once
#include "platform/scene/Script.h"
#include "platform/scene/Transform.h"

namespace Velk::Utils {
class TweenerAnimator;
}

namespace Velk::Games::Skarn {

// The script on every obstacle template: remembers the obstacle's kind while it is out of its pool and
// plays its hit animation.
class Obstacle : public Platform::Script {
public:
    // The kind: index into Game::Obstacles and into ObstaclePool's pools. Set each time the pool hands
    // the obstacle out, so the obstacle always goes back to the pool of its own kind.
    int PoolIndex = 0;
    // Authored: the animator holding the obstacle's CUSTOM_1 tweeners (none: no hit animation).
    Velk::Utils::TweenerAnimator* TweenerAnimator = nullptr;
    // The obstacle's own transform, cached when the object is created.
    Platform::Transform* Transform = nullptr;

    void Awake() override;
    // An obstacle taken back into its pool in the middle of its animation would otherwise come out of the
    // pool again frozen mid-way: the cut animation is put back at its start.
    void OnDisable() override;

    // Plays the tweeners tagged CUSTOM_1 and resets them to their start values once they finish. A play
    // still running is stopped first, so a second hit restarts the animation instead of leaving the
    // animator waiting for tweeners that were restarted.
    void PlayAnimationCustom1();

private:
    void OnCustom1Finished();
};

} // namespace Velk::Games::Skarn
