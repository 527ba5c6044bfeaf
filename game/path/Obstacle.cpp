#include "game/path/Obstacle.h"

namespace Velk::Games::Skarn {

void Obstacle::Awake() { Transform = &GetTransform(); }

void Obstacle::PlayAnimationCustom1() {
    // Intentionally empty until TweenerAnimator exists: it will play the CUSTOM_1 tweeners of this object
    // and reset them to their start values when they have finished.
}

} // namespace Velk::Games::Skarn
