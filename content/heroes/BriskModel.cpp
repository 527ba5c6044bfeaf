/*
 * Assembles one hero in a running pose from thin cylinders, a sphere, a cone and boxes, under a
 * root that carries a CharacterFXController. The front faces +X, Y is up, and the ground is at y =
 * 0. The limbs are offset in opposite directions along X to form the stride, then come body,
 * scarf, wind effect and finally the shadow, which is registered with the controller.
 */
#include "content/heroes/BriskModel.h"

#include "content/heroes/HeroParts.h"
#include "game/player/CharacterFXController.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"

namespace Skarn::Content {

using Platform::Color;
using Platform::Mesh;
using Platform::Vector3;

Platform::GameObject* BriskModel::Build(Platform::GameObject& parent) {
    const Color teal(0.1f, 0.72f, 0.72f, 1.0f);
    const Color deepTeal(0.05f, 0.34f, 0.4f, 1.0f);
    const Color paleTeal(0.6f, 0.95f, 0.9f, 1.0f);
    const Color scarf(0.95f, 0.28f, 0.24f, 1.0f);
    const Color ink(0.08f, 0.07f, 0.1f, 1.0f);

    auto* hero = HeroParts::MakeHero("Brisk", parent);
    Platform::GameObject& root = hero->GetGameObject();

    for (float side : {-1.0f, 1.0f}) {
        // Legs in a running stride: one forward, one back.
        ModelParts::AddPart(root, "Leg", Mesh::Cylinder(0.024f, 0.27f, 6), deepTeal,
                           Vector3(0.015f * side, 0.13f, 0.045f * side), Vector3(0.0f, 0.0f, -12.0f * side));
        // The shoes land at x = 0.06 and x = -0.02: the stride is 0.04 either way, shifted forward
        // by 0.02. At 0.03 high and centred at 0.015, the soles rest on y = 0.
        ModelParts::AddPart(root, "Shoe", Mesh::Box(Vector3(0.08f, 0.03f, 0.045f)), scarf,
                           Vector3(0.04f * side + 0.02f, 0.015f, 0.045f * side));
        // The X offset and the tilt have the opposite sign to the leg's on the same side, so arm
        // and leg swing against each other.
        ModelParts::AddPart(root, "Arm", Mesh::Cylinder(0.018f, 0.17f, 6), teal,
                           Vector3(-0.01f * side, 0.35f, 0.085f * side), Vector3(10.0f * side, 0.0f, 20.0f * side));
    }
    // The scale makes the round cylinder oval: the 0.062 radius becomes about 0.056 along X and
    // 0.068 along Z.
    ModelParts::AddPart(root, "Torso", Mesh::Cylinder(0.062f, 0.22f, 8), teal, Vector3(0.0f, 0.37f, 0.0f),
                       Vector3(0.0f, 0.0f, -6.0f), Vector3(0.9f, 1.0f, 1.1f));
    ModelParts::AddPart(root, "Head", Mesh::Sphere(0.075f, 10, 6), paleTeal, Vector3(0.015f, 0.54f, 0.0f));
    // Reaches x = 0.095, just beyond the head's front at 0.09, so it shows through the sphere. It
    // uses the plain body material and does not glow.
    ModelParts::AddPart(root, "Visor", Mesh::Box(Vector3(0.03f, 0.03f, 0.11f)), ink, Vector3(0.08f, 0.55f, 0.0f));
    ModelParts::AddPart(root, "Cap", Mesh::Cone(0.055f, 0.12f, 6), deepTeal, Vector3(-0.01f, 0.64f, 0.0f),
                       Vector3(0.0f, 0.0f, 30.0f));
    // The scarf streams back from the neck.
    ModelParts::AddPart(root, "Scarf", Mesh::Cylinder(0.07f, 0.035f, 8), scarf, Vector3(0.0f, 0.47f, 0.0f));
    // Before rotation this piece spans x = -0.05 to -0.19 and the next -0.18 to -0.30. The small
    // overlap hides the joint, and the different angles give the tail its bend.
    ModelParts::AddPart(root, "ScarfTail", Mesh::Box(Vector3(0.14f, 0.016f, 0.07f)), scarf,
                       Vector3(-0.12f, 0.47f, 0.02f), Vector3(0.0f, 6.0f, -8.0f));
    ModelParts::AddPart(root, "ScarfTail", Mesh::Box(Vector3(0.12f, 0.016f, 0.06f)), scarf,
                       Vector3(-0.24f, 0.475f, 0.035f), Vector3(0.0f, 14.0f, 10.0f));

    // Fast thin streaks of air flowing past the body.
    Platform::ParticleSystem* wind =
        HeroParts::AddEffect(root, "WindStreaks", Vector3(-0.06f, 0.36f, 0.0f), Vector3(0.0f, 0.0f, 90.0f));
    // At 30 per second and lifetimes of 0.22 to 0.35 s, about nine streaks are alive at once while
    // it plays.
    wind->EmissionRate = 30.0f;
    wind->StartLifetime = {0.22f, 0.35f};
    wind->StartSpeed = {2.0f, 2.8f};
    wind->StartSize = {0.03f, 0.045f};
    wind->EndSizeScale = 0.3f;
    wind->StartColor = Color(0.8f, 1.0f, 1.0f, 0.85f);
    wind->EndColor = Color(0.4f, 0.9f, 1.0f, 0.0f);
    // The narrow spread keeps the streaks nearly parallel, and the 0.14 radius, about twice the
    // torso's, lets them start outside the body too.
    wind->SpreadAngle = 8.0f;
    wind->ShapeRadius = 0.14f;

    HeroParts::AddShadow(*hero, 0.13f, 0.12f);
    return &root;
}

} // namespace Skarn::Content
