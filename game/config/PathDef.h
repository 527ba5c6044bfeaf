#pragma once
#include <vector>
#include "platform/scene/Prefab.h"
namespace Velk::Games::Skarn { class PathElement; }

namespace Velk::Games::Skarn {

struct PathDef {
    // One lane-tile template per lane, lane 0 first.
    std::vector<Platform::Prefab<PathElement>> Prefabs;
    float RadiusVariation = 0.0f;    // upper bound of each tile's random extra depth, scene units
    float ChangeLaneMaxAngle = 0.0f; // yaw the runner turns to while changing lanes, degrees
    int RingPieces = 0;              // pieces in the ring; 0: the scene's own choice
};

} // namespace Velk::Games::Skarn
