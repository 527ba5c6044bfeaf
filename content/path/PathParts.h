#pragma once
#include <memory>
#include <string>

#include "content/common/ModelParts.h"
#include "platform/math/Math.h"
#include "platform/render/Color.h"

namespace Platform {
class GameObject;
class Material;
class Mesh;
}

namespace Skarn::Content {

// The pieces the path's templates (tiles, obstacles, star, decorations) are made of: child objects with
// a primitive mesh tinted by a colour override of a few shared materials, so the whole path batches on
// a handful of (mesh, material) pairs.
//
// Conventions: a tile's top face is at y = 0 of its root, lanes are 1 unit wide along z and a piece is
// 1 unit long along x (+x is ahead); obstacles, stars and decorations stand on y = 0 of their root.
class PathParts {
public:
    // Shared materials; they live as long as the app (renderers point at them).
    static Platform::Material& GlowMaterial();  // unlit: neon strips, lamp heads, warning lights
    static Platform::Material& StarMaterial();  // lit gold with a gold glow: used by the star only
    static Platform::Material& ObstacleMaterial();  // lit with a rim light, so obstacles in a row read apart
    static Platform::Material& ShadowMaterial();  // unlit, dark, half transparent
    static Platform::Material& GraniteMaterial();  // lit grey rock (RandomMaterial choices, no override)
    static Platform::Material& SandstoneMaterial();
    static Platform::Material& MossyMaterial();

    // A box of the given size whose bottom face sits at y = bottom.
    static Platform::GameObject* AddBlock(Platform::GameObject& parent, const std::string& name,
                                          const Platform::Vector3& size, const Platform::Color& color,
                                          const Platform::Vector3& bottomCentre, Platform::Material* material = nullptr);
    // A flat soft shadow disc a hair above y = 0.
    static Platform::GameObject* AddShadow(Platform::GameObject& parent, float radiusX, float radiusZ);
};

} // namespace Skarn::Content
