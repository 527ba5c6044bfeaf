#pragma once
#include "platform/render/Color.h"

namespace Platform {

class Material;

// Scene-wide drawing settings.
// - Linear fog: no fog up to FogStartDistance from the camera, all fog from FogEndDistance on.
// - The sky: drawn behind everything as a vertical gradient from the skybox material's "_TopColor" at the
//   zenith down to the fog colour at the horizon (and below it), weighted 1 - (1 - e)^3 by the sine e of
//   the elevation, so most of the sky shows its own colour above a soft horizon band. Because the horizon
//   is the fog colour itself, distant objects always fade into the sky, also while fog colour and sky are
//   being blended. Without a skybox the frame is cleared to the camera's background colour.
// - Ambient light: added to the directional light on lit materials.
// The skybox material is not owned; whoever sets it keeps it alive or sets another.
class RenderSettings {
public:
    static bool IsFogEnabled();
    static void SetFogEnabled(bool enabled);
    static const Color& GetFogColor();
    static void SetFogColor(const Color& color);
    static float GetFogStartDistance();
    static void SetFogStartDistance(float distance);
    static float GetFogEndDistance();
    static void SetFogEndDistance(float distance);

    static Material* GetSkybox();
    static void SetSkybox(Material* material);

    static const Color& GetAmbientLight();
    static void SetAmbientLight(const Color& color);

    // Back to the defaults (for in-process test isolation).
    static void Reset();
};

} // namespace Platform
