/*
 * Picks one entry of Colors at random on waking and sets it as the renderer's colour override.
 */
#include "game/path/RandomColor.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

void RandomColor::Awake() {
    auto* renderer = GetGameObject().GetComponent<Platform::MeshRenderer>();
    // Authoring errors: reported, and the object keeps its material's colour.
    if (renderer == nullptr || Colors.empty()) {
        Platform::Log::Error("RandomColor on \"" + GetGameObject().GetName() + "\" needs a MeshRenderer and at least one colour");
        return;
    }
    // The range excludes its upper bound: three colours give 0, 1 or 2. The empty list has already
    // returned above.
    const int i = Platform::Random::Range(0, static_cast<int>(Colors.size()));
    renderer->SetColorOverride(Colors[static_cast<std::size_t>(i)]);
}
