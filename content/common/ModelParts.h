#pragma once
#include <memory>
#include <string>

#include "platform/math/Math.h"
#include "platform/render/Color.h"

namespace Platform {
class GameObject;
class Material;
class Mesh;
}

namespace Skarn::Content {

// What every low-poly model of the content is made of: parts (a child object with a mesh) drawn with
// one shared lit material and a per-part tint, so models of every kind batch together.
class ModelParts {
public:
    // Lit, white: the tint comes from the part. Lives as long as the app.
    static Platform::Material& BodyMaterial();

    // A child of parent drawn with mesh tinted color (BodyMaterial unless given), at a local pose given as
    // position, Euler degrees and scale.
    static Platform::GameObject* AddPart(Platform::GameObject& parent, const std::string& name,
                                         std::shared_ptr<const Platform::Mesh> mesh, const Platform::Color& color,
                                         const Platform::Vector3& position,
                                         const Platform::Vector3& eulerDegrees = Platform::Vector3(0.0f),
                                         const Platform::Vector3& scale = Platform::Vector3(1.0f),
                                         Platform::Material* material = nullptr);

    // A part drawn with the material's own colour (no tint), e.g. for a script that swaps materials.
    static Platform::GameObject* AddPlainPart(Platform::GameObject& parent, const std::string& name,
                                              std::shared_ptr<const Platform::Mesh> mesh, Platform::Material& material,
                                              const Platform::Vector3& position,
                                              const Platform::Vector3& eulerDegrees = Platform::Vector3(0.0f),
                                              const Platform::Vector3& scale = Platform::Vector3(1.0f));
};

} // namespace Skarn::Content
