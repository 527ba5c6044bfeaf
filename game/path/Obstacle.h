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
    // Authored: the obstacle's tweeners. Not wired yet (see PlayAnimationCustom1).
    Velk::Utils::TweenerAnimator* TweenerAnimator = nullptr;
    // The obstacle's own transform, cached when the object is created.
    Platform::Transform* Transform = nullptr;

    void Awake() override;

    // Plays the tweeners tagged CUSTOM_1 and resets them to their start values once they finish.
    // The tweener animator is not part of the engine yet: until it lands this plays nothing.
    void PlayAnimationCustom1();
};

} // namespace Velk::Games::Skarn
