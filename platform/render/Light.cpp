#include "platform/render/Light.h"

#include "platform/render/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

namespace Platform {
namespace {
ComponentRegistry<Light>& Registry() {
    // Never destroyed: components freed by the engine's own teardown at exit may still leave it.
    static auto* registry = new ComponentRegistry<Light>();
    return *registry;
}
} // namespace

Light::Light() { Registry().Add(this, _registrySlot); }
Light::~Light() { Registry().Remove(this, _registrySlot); }

Vector3 Light::Direction() const { return glm::normalize(GetTransform().Forward()); }

Light* Light::Main() {
    for (Light* light : Registry().Items()) {
        if (light->_enabled && light->GetGameObject().IsActiveInHierarchy()) return light;
    }
    return nullptr;
}

} // namespace Platform
