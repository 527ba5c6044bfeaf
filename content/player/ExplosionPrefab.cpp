#include "content/player/ExplosionPrefab.h"

#include "platform/scene/GameObject.h"

namespace Skarn::Content {
namespace {
void BuildExplosion(Platform::GameObject& root) {
    auto* sparks = root.AddComponent<Platform::ParticleSystem>(96);
    sparks->Looping = false;
    sparks->PlayOnAwake = false;
    sparks->Duration = 0.8f;
    sparks->EmissionRate = 0.0f;
    sparks->Bursts = {{0.0f, 70}, {0.08f, 20}};
    sparks->StartLifetime = {0.45f, 0.9f};
    sparks->StartSpeed = {2.0f, 5.5f};
    sparks->StartSize = {0.14f, 0.32f};
    sparks->EndSizeScale = 0.25f;
    sparks->StartColor = {1.0f, 0.82f, 0.3f, 1.0f};
    sparks->EndColor = {0.85f, 0.18f, 0.05f, 0.0f};
    sparks->SpreadAngle = 180.0f;
    sparks->ShapeRadius = 0.15f;
    sparks->Gravity = {0.0f, -6.0f, 0.0f};
}
} // namespace

Platform::Prefab<Platform::ParticleSystem> ExplosionPrefab::Make() {
    return Platform::Prefab<Platform::ParticleSystem>("Explosion", &BuildExplosion);
}

} // namespace Skarn::Content
