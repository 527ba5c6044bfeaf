/*
 * Enters renderers in one shared registry on construction and takes them out on destruction, which
 * is what All lists. Colour and visibility are worked out from the current fields at each call, so
 * a changed mesh, material or override needs no refresh.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/ComponentRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/GameObject.h"

namespace Platform {
namespace {
// Made on the first call, so a renderer built during static initialisation finds it ready.
ComponentRegistry<MeshRenderer>& Registry() {
    // Never destroyed: components freed by the engine's own teardown at exit may still leave it.
    static auto* registry = new ComponentRegistry<MeshRenderer>();
    return *registry;
}
} // namespace

MeshRenderer::MeshRenderer() { Registry().Add(this, _registrySlot); }

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> mesh, Material* material)
    : _mesh(std::move(mesh)), _material(material) {
    Registry().Add(this, _registrySlot);
}

MeshRenderer::~MeshRenderer() { Registry().Remove(this, _registrySlot); }

Color MeshRenderer::GetColor() const {
    // Tested first, so an override also holds without a material.
    if (_hasColorOverride) return _colorOverride;
    return _material != nullptr ? _material->GetColor() : Color(1.0f);
}

bool MeshRenderer::IsVisible() const {
    return _enabled && _mesh != nullptr && _material != nullptr && GetGameObject().IsActiveInHierarchy();
}

const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry().Items(); }

} // namespace Platform
