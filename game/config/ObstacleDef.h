#pragma once
#include <vector>
#include "platform/scene/Prefab.h"
namespace Velk::Games::Skarn { class Obstacle; }

namespace Velk::Games::Skarn {

struct ObstacleDef {
    Platform::Prefab<Obstacle> Prefab;
    // Yaw angles, degrees, one drawn per placed obstacle; absent and empty both mean no extra rotation.
    std::vector<int> RandomRotations;
};

} // namespace Velk::Games::Skarn
