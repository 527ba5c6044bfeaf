#pragma once
#include "platform/scene/Script.h"

namespace Platform {
class RectTransform;
class Text;
} // namespace Platform

namespace Velk::Games::Skarn {

class SceneLoader;

// The splash's small progress indicator: a bar that fills as the main scene's stages are built, and a
// line that says what the splash waits for once the scene is there (the outside services).
class SplashProgress : public Platform::Script {
public:
    // All authored by the splash builder; the bar's full width is its parent's.
    SceneLoader* _loader = nullptr;
    Platform::RectTransform* _fill = nullptr;
    Platform::Text* _status = nullptr;
    float _fullWidth = 600.0f;

    void LateUpdate() override;

private:
    float _shown = -1.0f;
};

} // namespace Velk::Games::Skarn
