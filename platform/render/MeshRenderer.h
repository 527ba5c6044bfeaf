#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/render/Color.h"
#include "platform/scene/Component.h"

namespace Platform {

class Material;
class Mesh;

// Draws a mesh with a material at its object's transform. Drawn when enabled, given a mesh and a material,
// and its object is active in the hierarchy.
//
// The material is shared (many renderers point at one Material and batch together); it is not owned and
// must outlive the renderer or be replaced first. A colour override replaces the material's "_Color" for
// this renderer only, without copying the material and without breaking its batch.
class MeshRenderer final : public Component {
public:
    MeshRenderer();
    MeshRenderer(std::shared_ptr<const Mesh> mesh, Material* material);
    ~MeshRenderer() override;

    const std::shared_ptr<const Mesh>& GetMesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<const Mesh> mesh) { _mesh = std::move(mesh); }
    Material* GetMaterial() const { return _material; }
    void SetMaterial(Material* material) { _material = material; }

    void SetColorOverride(const Color& color) {
        _colorOverride = color;
        _hasColorOverride = true;
    }
    void ClearColorOverride() { _hasColorOverride = false; }
    bool HasColorOverride() const { return _hasColorOverride; }
    // The colour drawn: the override if set, else the material's "_Color" (white without a material).
    Color GetColor() const;

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    bool IsVisible() const;

    // Every live renderer, in creation order.
    static const std::vector<MeshRenderer*>& All();

private:
    std::shared_ptr<const Mesh> _mesh;
    Material* _material = nullptr;
    Color _colorOverride{1.0f};
    bool _hasColorOverride = false;
    bool _enabled = true;
    std::size_t _registrySlot = 0;  // place in the registry of its kind
};

} // namespace Platform
