/*
 * Caches an element's geometry and, by default, fills its rectangle with the atlas's white sprite.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/UiSystem.h"

namespace Platform {

Graphic::Graphic() { UiSystem::NoteStructureChanged(); }
Graphic::~Graphic() { UiSystem::NoteStructureChanged(); }

void Graphic::OnPopulateMesh(UiMesh& mesh, float width, float height) {
    const Sprite& white = UiSystem::Get().Atlas().White();
    mesh.TextureData = white.TextureData;
    mesh.AddQuad(0.0f, 0.0f, width, height, white.U0, white.V0, white.U1, white.V1);
}

const UiMesh& Graphic::UpToDateMesh(float width, float height) {
    // Sizes are compared exactly, so the slightest resize rebuilds the mesh.
    if (_geometryDirty || width != _builtWidth || height != _builtHeight) {
        _mesh.Clear();
        _mesh.TextureData = nullptr;
        OnPopulateMesh(_mesh, width, height);
        _builtWidth = width;
        _builtHeight = height;
        // Cleared last, so a SetVerticesDirty made during OnPopulateMesh does not cause another
        // build.
        _geometryDirty = false;
    }
    return _mesh;
}

} // namespace Platform
