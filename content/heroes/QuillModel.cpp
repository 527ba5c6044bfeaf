/*
 * Assembles a crested creature from primitive meshes under a new hero root, then adds a sparkle
 * emitter and a shadow. The crest is data: a table of poses that one loop turns into identical
 * cones, so its shape is changed in the table and not in the loop. Everything hangs from the
 * returned root and is placed in its space.
 */
#include "content/heroes/QuillModel.h"

#include "content/heroes/HeroParts.h"
#include "game/player/CharacterFXController.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"

namespace Skarn::Content {

using Platform::Color;
using Platform::Mesh;
using Platform::Vector3;

namespace {
// The crest: rows of quills fanned up and back over the body, as (x, y, z, lean back, lean out).
struct QuillPose {
    // The position is the middle of the cone, not its base. Both leans are in degrees: back is
    // applied as the turn about z, out as the turn about x.
    float x, y, z, back, out;
};
// Runs from front to back, leaning further as it goes. Quills off the centre line come in pairs
// with z and out both negated; out keeps the sign of z so the points spread away from the body.
constexpr QuillPose kQuills[] = {
    {0.04f, 0.44f, 0.0f, 15.0f, 0.0f},      {-0.04f, 0.43f, 0.07f, 35.0f, 25.0f},
    {-0.04f, 0.43f, -0.07f, 35.0f, -25.0f}, {-0.11f, 0.39f, 0.0f, 50.0f, 0.0f},
    {-0.13f, 0.35f, 0.1f, 60.0f, 40.0f},    {-0.13f, 0.35f, -0.1f, 60.0f, -40.0f},
    {-0.19f, 0.29f, 0.0f, 70.0f, 0.0f},     {-0.2f, 0.24f, 0.08f, 78.0f, 35.0f},
    {-0.2f, 0.24f, -0.08f, 78.0f, -35.0f},
};
} // namespace

Platform::GameObject* QuillModel::Build(Platform::GameObject& parent) {
    const Color purple(0.45f, 0.24f, 0.72f, 1.0f);
    const Color lavender(0.74f, 0.6f, 0.95f, 1.0f);
    const Color wing(0.58f, 0.36f, 0.9f, 1.0f);
    const Color quill(0.97f, 0.38f, 0.72f, 1.0f);
    const Color gold(1.0f, 0.78f, 0.25f, 1.0f);
    const Color ink(0.08f, 0.07f, 0.1f, 1.0f);

    auto* hero = HeroParts::MakeHero("Quill", parent);
    Platform::GameObject& root = hero->GetGameObject();

    ModelParts::AddPart(root, "Body", Mesh::Sphere(0.17f, 10, 7), purple, Vector3(-0.02f, 0.22f, 0.0f), Vector3(0.0f),
                       Vector3(1.2f, 0.95f, 1.0f));
    ModelParts::AddPart(root, "Head", Mesh::Sphere(0.1f, 10, 6), lavender, Vector3(0.16f, 0.34f, 0.0f));
    ModelParts::AddPart(root, "Snout", Mesh::Cone(0.045f, 0.09f, 6), gold, Vector3(0.28f, 0.33f, 0.0f),
                       Vector3(0.0f, 0.0f, -90.0f));
    // Mirroring across z = 0 reverses turns about x and y but not about z, so the wing's first two
    // angles carry side and its 15 does not.
    for (float side : {-1.0f, 1.0f}) {
        ModelParts::AddPart(root, "Eye", Mesh::Sphere(0.025f, 8, 5), ink, Vector3(0.24f, 0.37f, 0.05f * side));
        // Wings raised and swept back, their flat side out.
        ModelParts::AddPart(root, "Wing", Mesh::Box(Vector3(0.2f, 0.02f, 0.16f)), wing,
                           Vector3(-0.04f, 0.31f, 0.2f * side), Vector3(35.0f * side, 20.0f * side, 15.0f));
        ModelParts::AddPart(root, "Foot", Mesh::Cylinder(0.035f, 0.06f, 6), gold, Vector3(0.03f, 0.03f, 0.07f * side));
    }
    // Each cone is 0.2 long, so its tip is 0.1 from the pose's position. The quill at (-0.19,
    // 0.29, 0) leaning back 70 has its tip 0.094 further back and 0.034 higher, at about (-0.284,
    // 0.324, 0).
    for (const QuillPose& q : kQuills) {
        ModelParts::AddPart(root, "Quill", Mesh::Cone(0.034f, 0.2f, 5), quill, Vector3(q.x, q.y, q.z),
                           Vector3(q.out, 0.0f, q.back));
    }

    // Pink sparkles rising off the crest in little showers.
    Platform::ParticleSystem* sparkles =
        HeroParts::AddEffect(root, "Sparkles", Vector3(-0.08f, 0.42f, 0.0f), Vector3(0.0f, 0.0f, 35.0f));
    sparkles->EmissionRate = 12.0f;
    sparkles->Duration = 0.8f;
    // Five sparkles at once at the start of the 0.8 s cycle, on top of the roughly ten that the
    // steady rate spreads over it; this makes the showers.
    sparkles->Bursts = {{0.0f, 5}};
    sparkles->StartLifetime = {0.55f, 0.9f};
    sparkles->StartSpeed = {0.5f, 1.0f};
    sparkles->StartSize = {0.04f, 0.065f};
    sparkles->EndSizeScale = 0.2f;
    sparkles->StartColor = Color(1.0f, 0.7f, 1.0f, 1.0f);
    sparkles->EndColor = Color(0.6f, 0.35f, 1.0f, 0.0f);
    sparkles->SpreadAngle = 45.0f;
    sparkles->ShapeRadius = 0.08f;
    sparkles->Gravity = Vector3(0.0f, -0.8f, 0.0f);

    // Longer along x than z, like the body, which is stretched 1.2 times along x.
    HeroParts::AddShadow(*hero, 0.23f, 0.2f);
    return &root;
}

} // namespace Skarn::Content
