#include "content/path/StarTemplate.h"

#include "content/path/PathParts.h"
#include "game/path/SimpleRotation.h"
#include "platform/render/Mesh.h"

namespace Skarn::Content {

Platform::Prefab<Platform::GameObject> StarTemplate::Make() {
    return Platform::Prefab<Platform::GameObject>("Star", [](Platform::GameObject& root) {
        PathParts::AddShadow(root, 0.22f, 0.22f);
        // The star spins on a child, so the tile's reset of the root's pose does not stop it mid-turn.
        Platform::GameObject* spinner = Platform::GameObject::Create("Spinner", &root.GetTransform());
        auto* spin = spinner->AddComponent<SimpleRotation>();
        spin->MinY = 0.0f;
        spin->MaxY = 360.0f;  // yaw is read in [0, 360): it never passes this, so it spins for ever
        spin->Speed = 150.0f;
        ModelParts::AddPlainPart(*spinner, "Star", Platform::Mesh::Star(0.5f, 0.22f, 0.28f), PathParts::StarMaterial(),
                                {0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 0.0f}, Platform::Vector3(0.56f));
    });
}

} // namespace Skarn::Content
