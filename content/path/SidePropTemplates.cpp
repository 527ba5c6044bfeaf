/*
 * Builds the four side decorations and hands each to the catalog as a named prefab. Register wraps
 * a Build function in a prefab, and that function fills the root it is given: first a shadow on
 * the root itself, then the visible parts. Tree, rock and cactus hang their parts on a child that
 * turns at random, while the lamp puts them straight on the root because its direction matters.
 * Variety comes from the random colour and material components, so the meshes of the crown and the
 * cactus body can be built once and shared.
 */
#include "content/path/SidePropTemplates.h"

#include <memory>

#include "content/path/PathParts.h"
#include "game/config/ContentCatalog.h"
#include "game/path/RandomColor.h"
#include "game/path/RandomMaterial.h"
#include "game/path/RandomRotation.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"

namespace Skarn::Content {
namespace {
using Platform::Color;
using Platform::GameObject;
using Platform::Mesh;
using Platform::Vector3;

// A child that turns about y by a random whole angle each time the decoration is placed.
GameObject* AddTurningModel(GameObject& root) {
    GameObject* model = GameObject::Create("Model", &root.GetTransform());
    auto* turn = model->AddComponent<RandomRotation>();
    turn->RotateY = true;
    turn->RotateOnEnable = true;
    return model;
}

// Scales first and moves second, so the position is not scaled. With scale 1.2 and position 0.6, a
// point at y = 0.5 lands at 0.5 * 1.2 + 0.6 = 1.2.
Platform::Matrix4 At(const Vector3& position, const Vector3& scale) {
    return glm::scale(glm::translate(Platform::Matrix4(1.0f), position), scale);
}

// The pine's three stacked cones as one mesh, so one colour override tints the whole crown.
std::shared_ptr<const Mesh> PineCrown() {
    // Built on the first call and kept, so later trees get the same mesh.
    static const std::shared_ptr<const Mesh> mesh = [] {
        Platform::MeshBuilder builder;
        const auto cone = Mesh::Cone(0.5f, 1.0f, 7);
        // The cones overlap so that no gap shows between them. With a unit cone centred on its
        // origin they span y 0.35 to 1.15, 0.8 to 1.5 and 1.2 to 1.8, and the lowest also covers
        // the top of the trunk at 0.5.
        builder.AddMesh(*cone, At({0.0f, 0.75f, 0.0f}, {1.1f, 0.8f, 1.1f}));
        builder.AddMesh(*cone, At({0.0f, 1.15f, 0.0f}, {0.85f, 0.7f, 0.85f}));
        builder.AddMesh(*cone, At({0.0f, 1.5f, 0.0f}, {0.6f, 0.6f, 0.6f}));
        return builder.Build("PineCrown");
    }();
    return mesh;
}

// Merges trunk, arms and caps into one mesh, built once, so a single colour covers the whole body.
// The sideways stubs are rotated before they are scaled, so their x scale is the length: {0.22,
// 0.14, 0.22} is 0.22 long and 0.14 thick.
std::shared_ptr<const Mesh> CactusBody() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        Platform::MeshBuilder builder;
        const auto column = Mesh::Cylinder(0.5f, 1.0f, 7);
        const auto cap = Mesh::Sphere(0.5f, 7, 4);
        builder.AddMesh(*column, At({0.0f, 0.6f, 0.0f}, {0.34f, 1.2f, 0.34f}));
        // Centred on the column's top at y = 1.2, so the lower half is buried and the upper half
        // rounds off the open end. The arms end the same way.
        builder.AddMesh(*cap, At({0.0f, 1.2f, 0.0f}, {0.34f, 0.3f, 0.34f}));
        // Two arms: a short sideways stub and an upward branch each.
        builder.AddMesh(*column, At({0.27f, 0.6f, 0.0f}, {0.22f, 0.14f, 0.22f}) *
                                     glm::mat4_cast(Platform::Math::Euler(0.0f, 0.0f, 90.0f)));
        // Runs from 0.82 - 0.22 = 0.6, the height of its stub, up to 1.04, where its cap sits.
        // Change the three together.
        builder.AddMesh(*column, At({0.34f, 0.82f, 0.0f}, {0.2f, 0.44f, 0.2f}));
        builder.AddMesh(*cap, At({0.34f, 1.04f, 0.0f}, {0.2f, 0.14f, 0.2f}));
        builder.AddMesh(*column, At({-0.26f, 0.45f, 0.0f}, {0.2f, 0.12f, 0.2f}) *
                                     glm::mat4_cast(Platform::Math::Euler(0.0f, 0.0f, 90.0f)));
        // The second arm is lower and thinner: 0.45 to 0.79.
        builder.AddMesh(*column, At({-0.32f, 0.62f, 0.0f}, {0.18f, 0.34f, 0.18f}));
        builder.AddMesh(*cap, At({-0.32f, 0.79f, 0.0f}, {0.18f, 0.12f, 0.18f}));
        return builder.Build("CactusBody");
    }();
    return mesh;
}

void BuildTree(GameObject& root) {
    PathParts::AddShadow(root, 0.5f, 0.5f);
    GameObject* model = AddTurningModel(root);
    PathParts::AddBlock(*model, "Trunk", {0.16f, 0.5f, 0.16f}, {0.42f, 0.28f, 0.16f, 1.0f}, {0.0f, 0.0f, 0.0f});
    GameObject* crown = ModelParts::AddPart(*model, "Crown", PineCrown(), {0.25f, 0.55f, 0.28f, 1.0f}, Vector3(0.0f));
    crown->AddComponent<RandomColor>()->Colors = {{0.20f, 0.52f, 0.26f, 1.0f}, {0.30f, 0.62f, 0.25f, 1.0f},
                                                  {0.16f, 0.44f, 0.30f, 1.0f}, {0.42f, 0.66f, 0.22f, 1.0f},
                                                  {0.62f, 0.68f, 0.20f, 1.0f}};
}

void BuildRock(GameObject& root) {
    PathParts::AddShadow(root, 0.6f, 0.45f);
    GameObject* model = AddTurningModel(root);
    // Both stones use this one coarse sphere and differ in position, scale and material.
    const auto boulder = Mesh::Sphere(0.5f, 6, 4);
    struct Stone {
        Vector3 position;
        Vector3 scale;
    };
    // Each stone is sunk a little so its round underside leaves no gap at the ground. Before the 8
    // degree tilt the large one reaches down to 0.26 - 0.31 = -0.05 and the small one to 0.14 -
    // 0.17 = -0.03.
    for (const Stone& s : {Stone{{0.0f, 0.26f, 0.0f}, {0.9f, 0.62f, 0.75f}}, Stone{{0.42f, 0.14f, 0.3f}, {0.45f, 0.34f, 0.42f}}}) {
        GameObject* stone = ModelParts::AddPlainPart(*model, "Boulder", boulder, PathParts::GraniteMaterial(), s.position,
                                                    {0.0f, 0.0f, 8.0f}, s.scale);
        // Each stone has its own component, so a pair can mix kinds of rock.
        stone->AddComponent<RandomMaterial>()->Materials = {&PathParts::GraniteMaterial(), &PathParts::SandstoneMaterial(),
                                                            &PathParts::MossyMaterial()};
    }
}

// Has no turning child, since a random turn would swing the arm away from the path.
void BuildLamp(GameObject& root) {
    PathParts::AddShadow(root, 0.25f, 0.25f);
    const Color iron(0.16f, 0.16f, 0.2f, 1.0f);
    // A part is placed by its centre, a block by its bottom: the pole, 1.8 high, needs y = 0.9 to
    // stand on the ground, while the foot takes 0.
    ModelParts::AddPart(root, "Pole", Mesh::Cylinder(0.5f, 1.0f, 6), iron, {0.0f, 0.9f, 0.0f}, Vector3(0.0f), {0.08f, 1.8f, 0.08f});
    PathParts::AddBlock(root, "Foot", {0.22f, 0.12f, 0.22f}, iron, Vector3(0.0f));
    // The arm leans over the path (towards -z of the root, which the tile turns to face the path).
    PathParts::AddBlock(root, "Arm", {0.06f, 0.06f, 0.5f}, iron, {0.0f, 1.72f, -0.22f});
    // The head's top is at 1.62 + 0.11 = 1.73, just inside the hood, whose bottom is at 1.72.
    GameObject* head = ModelParts::AddPart(root, "Head", Mesh::Sphere(0.5f, 8, 5), {1.0f, 0.85f, 0.5f, 1.0f}, {0.0f, 1.62f, -0.45f},
                                          Vector3(0.0f), Vector3(0.22f), &PathParts::GlowMaterial());
    head->AddComponent<RandomColor>()->Colors = {{1.0f, 0.82f, 0.45f, 1.0f}, {0.45f, 0.9f, 1.0f, 1.0f}, {1.0f, 0.45f, 0.85f, 1.0f}};
    PathParts::AddBlock(root, "Hood", {0.26f, 0.05f, 0.26f}, iron, {0.0f, 1.72f, -0.45f});
}

void BuildCactus(GameObject& root) {
    PathParts::AddShadow(root, 0.35f, 0.35f);
    GameObject* model = AddTurningModel(root);
    GameObject* body = ModelParts::AddPart(*model, "Body", CactusBody(), {0.36f, 0.6f, 0.32f, 1.0f}, Vector3(0.0f));
    body->AddComponent<RandomColor>()->Colors = {{0.30f, 0.55f, 0.30f, 1.0f}, {0.42f, 0.62f, 0.30f, 1.0f},
                                                 {0.28f, 0.50f, 0.40f, 1.0f}};
    // A separate part, so the body's random green leaves it pink. It spans 1.26 to 1.38 and is
    // partly sunk in the cap, which ends at 1.35.
    ModelParts::AddPart(*model, "Flower", Mesh::Sphere(0.5f, 6, 4), {1.0f, 0.4f, 0.55f, 1.0f}, {0.0f, 1.32f, 0.0f}, Vector3(0.0f),
                       Vector3(0.12f));
}

// The lambda copies the function pointer, so it stays valid after Make returns.
Platform::Prefab<GameObject> Make(const char* name, void (*build)(GameObject&)) {
    return Platform::Prefab<GameObject>(name, [build](GameObject& root) { build(root); });
}
} // namespace

void SidePropTemplates::Register(Velk::Games::Skarn::ContentCatalog& catalog) {
    catalog.AddSideProp("prop_tree", Make("prop_tree", BuildTree));
    catalog.AddSideProp("prop_rock", Make("prop_rock", BuildRock));
    catalog.AddSideProp("prop_lamp", Make("prop_lamp", BuildLamp));
    catalog.AddSideProp("prop_cactus", Make("prop_cactus", BuildCactus));
}

} // namespace Skarn::Content
