/*
 * Picks one entry of Materials at random on waking and hands that shared material to the renderer.
 */
#include "game/path/RandomMaterial.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

void RandomMaterial::Awake() {
    auto* renderer = GetGameObject().GetComponent<Platform::MeshRenderer>();
    // Authoring errors: reported, and the object keeps its material.
    if (renderer == nullptr || Materials.empty()) {
        Platform::Log::Error("RandomMaterial on \"" + GetGameObject().GetName() + "\" needs a MeshRenderer and at least one material");
        return;
    }
    // The upper bound is excluded, so a single material always gives index 0; an empty list never
    // gets here.
    const int i = Platform::Random::Range(0, static_cast<int>(Materials.size()));
    renderer->SetMaterial(Materials[static_cast<std::size_t>(i)]);
}
