#include "content/path/PathParts.h"

#include <utility>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

namespace Skarn::Content {

Platform::Material& PathParts::GlowMaterial() {
    // Unlit: the tint shows at full strength whatever the light, as light sources do.
    static Platform::Material material("PathGlow", Platform::ShaderKind::Unlit, Platform::Color(1.0f));
    return material;
}

Platform::Material& PathParts::StarMaterial() {
    static Platform::Material material = [] {
        Platform::Material m("PathStar", Platform::ShaderKind::Lit, Platform::Color(1.0f, 0.78f, 0.08f, 1.0f));
        m.SetColor("_EmissionColor", Platform::Color(0.32f, 0.2f, 0.0f, 1.0f));
        return m;
    }();
    return material;
}

Platform::Material& PathParts::ObstacleMaterial() {
    static Platform::Material material = [] {
        Platform::Material m("PathObstacle", Platform::ShaderKind::Lit, Platform::Color(1.0f));
        // A pale edge on the faces that turn away from the eye (tops, flanks): one obstacle's top edge
        // stands out against the front of the next one behind it, even far into the fog.
        m.SetColor("_RimColor", Platform::Color(0.62f, 0.60f, 0.56f, 1.0f));
        return m;
    }();
    return material;
}

Platform::Material& PathParts::ShadowMaterial() {
    static Platform::Material material = [] {
        Platform::Material m("PathShadow", Platform::ShaderKind::Unlit, Platform::Color(0.05f, 0.04f, 0.08f, 0.35f));
        m.SetTransparent(true);
        return m;
    }();
    return material;
}

Platform::Material& PathParts::GraniteMaterial() {
    static Platform::Material material("Granite", Platform::ShaderKind::Lit, Platform::Color(0.52f, 0.53f, 0.56f, 1.0f));
    return material;
}

Platform::Material& PathParts::SandstoneMaterial() {
    static Platform::Material material("Sandstone", Platform::ShaderKind::Lit, Platform::Color(0.78f, 0.55f, 0.36f, 1.0f));
    return material;
}

Platform::Material& PathParts::MossyMaterial() {
    static Platform::Material material("MossyRock", Platform::ShaderKind::Lit, Platform::Color(0.42f, 0.50f, 0.36f, 1.0f));
    return material;
}

Platform::GameObject* PathParts::AddBlock(Platform::GameObject& parent, const std::string& name,
                                          const Platform::Vector3& size, const Platform::Color& color,
                                          const Platform::Vector3& bottomCentre, Platform::Material* material) {
    // One unit box scaled, so every block of the path shares a single mesh and batches.
    return ModelParts::AddPart(parent, name, Platform::Mesh::Box(), color, bottomCentre + Platform::Vector3(0.0f, size.y * 0.5f, 0.0f),
                   Platform::Vector3(0.0f), size, material);
}

Platform::GameObject* PathParts::AddShadow(Platform::GameObject& parent, float radiusX, float radiusZ) {
    return ModelParts::AddPart(parent, "Shadow", Platform::Mesh::Cylinder(0.5f, 0.004f, 12), ShadowMaterial().GetColor(),
                   Platform::Vector3(0.0f, 0.006f, 0.0f), Platform::Vector3(0.0f),
                   Platform::Vector3(2.0f * radiusX, 1.0f, 2.0f * radiusZ), &ShadowMaterial());
}

} // namespace Skarn::Content
