/*
 * Assembles a chick from tinted primitive meshes under a fresh hero root, then adds a dust emitter
 * and a ground shadow. Parts are placed in the root's own space with +x forward, and the paired
 * ones come from a loop that mirrors z. The root goes back to the caller, which may rename it, as
 * PlayerSelectionBuilder does when this model stands in for another hero.
 */
#include "content/heroes/PipModel.h"

#include "content/heroes/HeroParts.h"
#include "game/player/CharacterFXController.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"

namespace Skarn::Content {

using Platform::Color;
using Platform::Mesh;
using Platform::Vector3;

Platform::GameObject* PipModel::Build(Platform::GameObject& parent) {
    const Color yellow(1.0f, 0.78f, 0.18f, 1.0f);
    const Color darkYellow(0.98f, 0.66f, 0.12f, 1.0f);
    const Color cream(1.0f, 0.94f, 0.66f, 1.0f);
    const Color orange(1.0f, 0.45f, 0.1f, 1.0f);
    const Color ink(0.08f, 0.07f, 0.1f, 1.0f);

    auto* hero = HeroParts::MakeHero("Pip", parent);
    Platform::GameObject& root = hero->GetGameObject();

    ModelParts::AddPart(root, "Body", Mesh::Sphere(0.23f, 12, 8), yellow, Vector3(0.0f, 0.27f, 0.0f), Vector3(0.0f),
                       Vector3(1.0f, 0.95f, 1.0f));
    ModelParts::AddPart(root, "Belly", Mesh::Sphere(0.17f, 10, 6), cream, Vector3(0.09f, 0.23f, 0.0f),
                       Vector3(0.0f), Vector3(0.8f, 0.95f, 1.05f));
    // Only z is mirrored: the wing's tilt is about the z axis, so both sides take the same 20
    // degrees. The foot box is 0.035 high and centred at 0.018, which puts its underside at
    // 0.0005, just clear of the ground.
    for (float side : {-1.0f, 1.0f}) {
        ModelParts::AddPart(root, "Wing", Mesh::Sphere(0.12f, 8, 5), darkYellow, Vector3(-0.02f, 0.27f, 0.2f * side),
                           Vector3(0.0f, 0.0f, 20.0f), Vector3(1.1f, 0.75f, 0.35f));
        ModelParts::AddPart(root, "Eye", Mesh::Sphere(0.035f, 8, 5), ink, Vector3(0.19f, 0.35f, 0.075f * side));
        ModelParts::AddPart(root, "Foot", Mesh::Box(Vector3(0.12f, 0.035f, 0.07f)), orange,
                           Vector3(0.05f, 0.018f, 0.085f * side));
    }
    // The beak and the tuft are cones turned so their apex points forwards / up and back.
    ModelParts::AddPart(root, "Beak", Mesh::Cone(0.05f, 0.11f, 6), orange, Vector3(0.25f, 0.29f, 0.0f),
                       Vector3(0.0f, 0.0f, -90.0f));
    ModelParts::AddPart(root, "Tuft", Mesh::Cone(0.04f, 0.12f, 5), darkYellow, Vector3(-0.01f, 0.53f, 0.0f),
                       Vector3(0.0f, 0.0f, 25.0f));
    ModelParts::AddPart(root, "Tuft", Mesh::Cone(0.03f, 0.09f, 5), darkYellow, Vector3(0.04f, 0.52f, 0.0f),
                       Vector3(0.0f, 0.0f, -15.0f));

    // Soft puffs of dust from the feet, drifting back and up.
    Platform::ParticleSystem* dust =
        HeroParts::AddEffect(root, "DustTrail", Vector3(-0.12f, 0.04f, 0.0f), Vector3(0.0f, 0.0f, 70.0f));
    // At 16 a second and at most 0.75 s of life, about 12 puffs are alive at once. The smallest
    // grows from 0.07 to about 0.15 while its alpha falls to 0, so it thins out instead of popping
    // away.
    dust->EmissionRate = 16.0f;
    dust->StartLifetime = {0.45f, 0.75f};
    dust->StartSpeed = {0.5f, 0.9f};
    dust->StartSize = {0.07f, 0.11f};
    dust->EndSizeScale = 2.2f;
    dust->StartColor = Color(1.0f, 0.92f, 0.65f, 0.75f);
    dust->EndColor = Color(1.0f, 0.8f, 0.45f, 0.0f);
    dust->SpreadAngle = 30.0f;
    dust->ShapeRadius = 0.06f;
    // Positive y, so the puffs are lifted as they age.
    dust->Gravity = Vector3(0.0f, 0.25f, 0.0f);

    HeroParts::AddShadow(*hero, 0.24f, 0.24f);
    return &root;
}

} // namespace Skarn::Content
