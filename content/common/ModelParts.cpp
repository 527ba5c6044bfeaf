/*
 * Turns a mesh, a pose and a colour into a child object with a renderer. AddPart builds on
 * AddPlainPart and then sets its tint on the part's renderer, so many parts can share one material
 * and still differ in colour.
 */
#include "content/common/ModelParts.h"

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

namespace Skarn::Content {

// Created on the first call and then shared: changing this material changes every part drawn with
// it.
Platform::Material& ModelParts::BodyMaterial() {
    static Platform::Material material("Body", Platform::ShaderKind::Lit, Platform::Color(1.0f));
    return material;
}

Platform::GameObject* ModelParts::AddPlainPart(Platform::GameObject& parent, const std::string& name,
                                               std::shared_ptr<const Platform::Mesh> mesh, Platform::Material& material,
                                               const Platform::Vector3& position, const Platform::Vector3& eulerDegrees,
                                               const Platform::Vector3& scale) {
    // The pose is set after parenting and is local, so it is relative to the parent.
    Platform::GameObject* part = Platform::GameObject::Create(name, &parent.GetTransform());
    Platform::Transform& transform = part->GetTransform();
    transform.SetLocalPosition(position);
    transform.SetLocalEulerAngles(eulerDegrees);
    transform.SetLocalScale(scale);
    part->AddComponent<Platform::MeshRenderer>(std::move(mesh), &material);
    return part;
}

Platform::GameObject* ModelParts::AddPart(Platform::GameObject& parent, const std::string& name,
                                          std::shared_ptr<const Platform::Mesh> mesh, const Platform::Color& color,
                                          const Platform::Vector3& position, const Platform::Vector3& eulerDegrees,
                                          const Platform::Vector3& scale, Platform::Material* material) {
    Platform::GameObject* part = AddPlainPart(parent, name, std::move(mesh),
                                              material != nullptr ? *material : BodyMaterial(), position, eulerDegrees, scale);
    // AddPlainPart has just added the renderer, so the lookup finds one. The override leaves the
    // shared material's own colour alone.
    part->GetComponent<Platform::MeshRenderer>()->SetColorOverride(color);
    return part;
}

} // namespace Skarn::Content
