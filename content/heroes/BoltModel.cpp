/*
 * Assembles one hero from boxes, cylinders and a sphere under a root that carries a
 * CharacterFXController. The front faces +X, Y is up and the left and right parts mirror across Z,
 * with the ground at y = 0. Body parts come first, then the particle effect, and last the shadow,
 * which is registered with the controller.
 */
#include "content/heroes/BoltModel.h"

#include "content/heroes/HeroParts.h"
#include "game/player/CharacterFXController.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"

namespace Skarn::Content {

using Platform::Color;
using Platform::Mesh;
using Platform::Vector3;

Platform::GameObject* BoltModel::Build(Platform::GameObject& parent) {
    const Color steel(0.3f, 0.45f, 0.72f, 1.0f);
    const Color lightSteel(0.5f, 0.64f, 0.86f, 1.0f);
    const Color graphite(0.22f, 0.24f, 0.3f, 1.0f);
    const Color yellow(1.0f, 0.82f, 0.12f, 1.0f);
    const Color cyanGlow(0.35f, 0.95f, 1.0f, 1.0f);

    auto* hero = HeroParts::MakeHero("Bolt", parent);
    Platform::GameObject& root = hero->GetGameObject();
    Platform::Material* glow = &HeroParts::GlowMaterial();

    // Each pass builds one side, with side flipping the Z offset and the arm's tilt. Legs are 0.14
    // high and centred at 0.07, so they stand on y = 0 and meet the torso's underside at 0.14.
    for (float side : {-1.0f, 1.0f}) {
        ModelParts::AddPart(root, "Leg", Mesh::Box(Vector3(0.08f, 0.14f, 0.075f)), graphite,
                           Vector3(0.0f, 0.07f, 0.07f * side));
        ModelParts::AddPart(root, "Arm", Mesh::Box(Vector3(0.065f, 0.17f, 0.055f)), graphite,
                           Vector3(0.01f, 0.25f, 0.165f * side), Vector3(0.0f, 0.0f, -10.0f * side));
        // Turned 90 degrees to lie along X, each pipe spans x = -0.16 to -0.22 and starts inside
        // the backpack, whose back face is at -0.175.
        ModelParts::AddPart(root, "Exhaust", Mesh::Cylinder(0.025f, 0.06f, 6), graphite,
                           Vector3(-0.19f, 0.23f, 0.045f * side), Vector3(0.0f, 0.0f, 90.0f));
    }
    ModelParts::AddPart(root, "Torso", Mesh::Box(Vector3(0.22f, 0.22f, 0.26f)), steel, Vector3(0.0f, 0.25f, 0.0f));
    // The torso's front is at x = 0.11 and the plate spans 0.105 to 0.125, so it is sunk in
    // slightly and no faces coincide.
    ModelParts::AddPart(root, "ChestPlate", Mesh::Box(Vector3(0.02f, 0.1f, 0.14f)), yellow,
                       Vector3(0.115f, 0.27f, 0.0f));
    ModelParts::AddPart(root, "Head", Mesh::Box(Vector3(0.17f, 0.13f, 0.19f)), lightSteel, Vector3(0.0f, 0.43f, 0.0f));
    // The default rotation and scale are spelled out only to reach the last parameter, the glow
    // material.
    ModelParts::AddPart(root, "Visor", Mesh::Box(Vector3(0.02f, 0.04f, 0.14f)), cyanGlow, Vector3(0.09f, 0.44f, 0.0f),
                       Vector3(0.0f), Vector3(1.0f), glow);
    ModelParts::AddPart(root, "Backpack", Mesh::Box(Vector3(0.07f, 0.16f, 0.18f)), graphite,
                       Vector3(-0.14f, 0.27f, 0.0f));
    ModelParts::AddPart(root, "Antenna", Mesh::Cylinder(0.01f, 0.1f, 5), graphite, Vector3(-0.03f, 0.545f, 0.0f));
    // Centred just above the antenna's top at 0.595, so the sphere hides the end of the rod.
    ModelParts::AddPart(root, "AntennaTip", Mesh::Sphere(0.028f, 8, 5), yellow, Vector3(-0.03f, 0.6f, 0.0f),
                       Vector3(0.0f), Vector3(1.0f), glow);

    // Electric sparks spat out of the exhausts, falling fast.
    Platform::ParticleSystem* sparks =
        HeroParts::AddEffect(root, "Sparks", Vector3(-0.22f, 0.23f, 0.0f), Vector3(0.0f, 0.0f, 80.0f));
    // The effect sits at the pipes' outer ends, x = -0.22, midway between the two. AddEffect has
    // made it looping but not self-starting, so these values only shape it until something plays
    // it.
    sparks->EmissionRate = 14.0f;
    sparks->Duration = 0.5f;
    sparks->Bursts = {{0.0f, 6}};
    sparks->StartLifetime = {0.2f, 0.4f};
    sparks->StartSpeed = {1.0f, 1.8f};
    sparks->StartSize = {0.03f, 0.05f};
    sparks->EndSizeScale = 0.3f;
    sparks->StartColor = Color(1.0f, 1.0f, 0.65f, 1.0f);
    // Alpha ends at 0, so sparks fade out instead of vanishing abruptly.
    sparks->EndColor = Color(1.0f, 0.55f, 0.1f, 0.0f);
    sparks->SpreadAngle = 35.0f;
    sparks->ShapeRadius = 0.04f;
    sparks->Gravity = Vector3(0.0f, -2.5f, 0.0f);

    // Takes the controller rather than the root, because the disc is stored there.
    HeroParts::AddShadow(*hero, 0.2f, 0.22f);
    return &root;
}

} // namespace Skarn::Content
