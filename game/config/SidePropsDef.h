#pragma once
#include "platform/math/Math.h"
#include "platform/scene/Prefab.h"

namespace Velk::Games::Skarn {

struct SidePropsDef {
    Platform::Prefab<Platform::GameObject> Prefab;
    float Probability = 0.0f; // chance per edge lane and piece; used only when Separation is 0
    int Separation = 0;       // > 0: every Separation-th piece; 0: Probability decides; < 0: never
    float MaxX = 1.0f;        // upper bound of the sideways distance from the edge tile (lower bound 1)
    Platform::Vector2 PosYRange{0.0f}; // x = lower, y = upper bound of the height relative to the tile
    Platform::Vector2 ScaleRange{1.0f};
};

} // namespace Velk::Games::Skarn
