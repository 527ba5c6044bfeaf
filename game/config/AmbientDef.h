#pragma once
#include <vector>
#include "platform/math/Math.h"
namespace Platform { class Material; }

namespace Velk::Games::Skarn {

struct AmbientDef {
    int PathModule = 0;                        // visual module index every lane tile shows
    std::vector<float> ObstaclesProbabilities; // relative weight per obstacle kind (indexed like obstacles)
    int Duration = 1;                          // pieces laid in this ambient before the next begins
    int SidePropIndex = 0;                     // index into sideProps
    Platform::Vector4 FogColor{1.0f};          // r, g, b, a
    Platform::Material* SkyMaterial = nullptr; // owned by the content catalog, lives as long as the app
};

} // namespace Velk::Games::Skarn
