#include "content/player/ExplosionPrefab.h"

#include "platform/scene/GameObject.h"

namespace Skarn::Content {
namespace {
// The crash: a short white flash, then hot crimson sparks flung out and falling. Neither the runner's nor
// the stars' gold, and dense enough to read as a burst rather than dust, against any ambient's colours.
void BuildExplosion(Platform::GameObject& root) {
    auto* sparks = root.AddComponent<Platform::ParticleSystem>(96);
    sparks->Looping = false;
    sparks->PlayOnAwake = false;
    sparks->Duration = 0.8f;
    sparks->EmissionRate = 0.0f;
    sparks->Bursts = {{0.0f, 70}, {0.06f, 24}};
    sparks->StartLifetime = {0.5f, 0.95f};
    sparks->StartSpeed = {3.0f, 6.5f};
    sparks->StartSize = {0.14f, 0.32f};
    sparks->EndSizeScale = 0.3f;
    sparks->StartColor = {0.96f, 0.10f, 0.26f, 1.0f};
    sparks->EndColor = {0.36f, 0.0f, 0.22f, 0.0f};
    sparks->SpreadAngle = 180.0f;
    sparks->ShapeRadius = 0.15f;
    sparks->Gravity = {0.0f, -7.0f, 0.0f};

    // Played with the sparks (a system plays the systems of its children).
    Platform::GameObject* flashObject = Platform::GameObject::Create("Flash", &root.GetTransform());
    // Raised so that the flash clears the path instead of being cut by it.
    flashObject->GetTransform().SetLocalPosition({0.0f, 0.45f, 0.0f});
    auto* flash = flashObject->AddComponent<Platform::ParticleSystem>(4);
    flash->Looping = false;
    flash->PlayOnAwake = false;
    flash->Duration = 0.2f;
    flash->EmissionRate = 0.0f;
    flash->Bursts = {{0.0f, 3}};
    flash->StartLifetime = {0.12f, 0.17f};
    flash->StartSpeed = {0.0f, 0.2f};
    flash->StartSize = {1.1f, 1.4f};
    flash->EndSizeScale = 1.6f;
    flash->StartColor = {1.0f, 1.0f, 0.96f, 0.95f};
    flash->EndColor = {1.0f, 0.75f, 0.85f, 0.0f};
    flash->SpreadAngle = 180.0f;
}
} // namespace

Platform::Prefab<Platform::ParticleSystem> ExplosionPrefab::Make() {
    return Platform::Prefab<Platform::ParticleSystem>("Explosion", &BuildExplosion);
}

} // namespace Skarn::Content
