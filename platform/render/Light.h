#pragma once
#include <cstddef>

#include "platform/render/Color.h"
#include "platform/scene/Component.h"

namespace Platform {

// A directional light shining along its transform's +z. The renderer lights with the main light only.
class Light final : public Component {
public:
    Light();
    ~Light() override;

    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    float GetIntensity() const { return _intensity; }
    void SetIntensity(float intensity) { _intensity = intensity; }
    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }

    // Unit vector of the direction the light travels, in world space.
    Vector3 Direction() const;

    // The first enabled light on an active object, in creation order; null when there is none.
    static Light* Main();

private:
    Color _color{1.0f, 0.96f, 0.9f, 1.0f};
    float _intensity = 1.0f;
    bool _enabled = true;
    std::size_t _registrySlot = 0;  // place in the registry of its kind
};

} // namespace Platform
