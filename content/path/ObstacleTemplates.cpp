#include "content/path/ObstacleTemplates.h"

#include "content/path/PathParts.h"
#include "framework/utils/TweenerAnimator.h"
#include "framework/utils/TweenerRotation.h"
#include "framework/utils/TweenerScale.h"
#include "game/config/ContentCatalog.h"
#include "game/path/Obstacle.h"
#include "game/path/RandomRotation.h"
#include "platform/render/Mesh.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"

namespace Skarn::Content {
namespace {
using Platform::Color;
using Platform::GameObject;
using Platform::Mesh;
using Platform::Vector3;
using Velk::Games::Skarn::Obstacle;

Platform::Material* Solid() { return &PathParts::ObstacleMaterial(); }

void BuildCrate(GameObject& root) {
    const Color wood(0.72f, 0.49f, 0.26f, 1.0f);
    const Color band(0.40f, 0.26f, 0.14f, 1.0f);
    PathParts::AddShadow(root, 0.5f, 0.5f);
    PathParts::AddBlock(root, "Box", {0.74f, 0.62f, 0.74f}, wood, {0.0f, 0.0f, 0.0f}, Solid());
    PathParts::AddBlock(root, "BandLow", {0.77f, 0.09f, 0.77f}, band, {0.0f, 0.06f, 0.0f}, Solid());
    PathParts::AddBlock(root, "BandHigh", {0.77f, 0.09f, 0.77f}, band, {0.0f, 0.47f, 0.0f}, Solid());
    // A diagonal brace on one face only makes the crate's RandomRotations visible.
    ModelParts::AddPart(root, "Brace", Mesh::Box(), band, {-0.375f, 0.31f, 0.0f}, {42.0f, 0.0f, 0.0f},
                       {0.03f, 0.08f, 0.86f}, Solid());
}

void BuildSpikes(GameObject& root) {
    PathParts::AddShadow(root, 0.48f, 0.48f);
    PathParts::AddBlock(root, "Plate", {0.86f, 0.07f, 0.86f}, {0.22f, 0.22f, 0.26f, 1.0f}, {0.0f, 0.0f, 0.0f}, Solid());
    // The cluster turns by a whole random angle each time it is placed.
    GameObject* cluster = GameObject::Create("Cluster", &root.GetTransform());
    auto* spin = cluster->AddComponent<RandomRotation>();
    spin->RotateY = true;
    spin->RotateOnEnable = true;
    const Color steel(0.74f, 0.76f, 0.82f, 1.0f);
    const Vector3 spots[] = {{0.0f, 0.0f, 0.0f}, {0.25f, 0.0f, 0.22f}, {-0.24f, 0.0f, 0.25f}, {0.22f, 0.0f, -0.25f},
                             {-0.25f, 0.0f, -0.2f}};
    const float heights[] = {0.78f, 0.55f, 0.6f, 0.5f, 0.58f};
    for (int i = 0; i < 5; ++i) {
        ModelParts::AddPart(*cluster, "Spike", Mesh::Cone(0.5f, 1.0f, 6), steel, spots[i] + Vector3(0.0f, 0.07f + heights[i] * 0.5f, 0.0f),
                           {0.0f, 0.0f, 0.0f}, {0.26f, heights[i], 0.26f}, Solid());
    }
    // Red tips, so the cluster still reads as "danger" from afar.
    ModelParts::AddPart(*cluster, "Tip", Mesh::Cone(0.5f, 1.0f, 6), {0.9f, 0.18f, 0.14f, 1.0f}, {0.0f, 0.07f + 0.78f - 0.08f, 0.0f},
                       {0.0f, 0.0f, 0.0f}, {0.07f, 0.16f, 0.07f}, &PathParts::GlowMaterial());
}

void BuildBarrier(GameObject& root) {
    PathParts::AddShadow(root, 0.2f, 0.5f);
    const Color post(0.30f, 0.30f, 0.34f, 1.0f);
    for (float z : {-0.38f, 0.38f}) {
        PathParts::AddBlock(root, "Post", {0.1f, 0.62f, 0.1f}, post, {0.0f, 0.0f, z}, Solid());
        PathParts::AddBlock(root, "Foot", {0.34f, 0.05f, 0.14f}, post, {0.0f, 0.0f, z}, Solid());
    }
    // The bar: five stripes, red and white, across the whole lane.
    for (int i = 0; i < 5; ++i) {
        const Color stripe = i % 2 == 0 ? Color(0.92f, 0.18f, 0.15f, 1.0f) : Color(0.96f, 0.96f, 0.94f, 1.0f);
        PathParts::AddBlock(root, "Stripe", {0.12f, 0.2f, 0.19f}, stripe, {0.0f, 0.4f, -0.38f + 0.19f * static_cast<float>(i)}, Solid());
    }
    ModelParts::AddPart(root, "Lamp", Mesh::Sphere(0.5f, 6, 4), {1.0f, 0.6f, 0.1f, 1.0f}, {0.0f, 0.67f, -0.38f},
                       {0.0f, 0.0f, 0.0f}, Vector3(0.09f), &PathParts::GlowMaterial());
}

void BuildPillar(GameObject& root) {
    const Color stone(0.62f, 0.60f, 0.70f, 1.0f);
    PathParts::AddShadow(root, 0.42f, 0.42f);
    PathParts::AddBlock(root, "Base", {0.72f, 0.14f, 0.72f}, {0.46f, 0.44f, 0.52f, 1.0f}, {0.0f, 0.0f, 0.0f}, Solid());
    // Tall enough to stand out from the other kinds, short enough not to hide the lanes behind it.
    ModelParts::AddPart(root, "Shaft", Mesh::Cylinder(0.5f, 1.0f, 8), stone, {0.0f, 0.14f + 0.5f, 0.0f}, {0.0f, 22.5f, 0.0f},
                       {0.5f, 1.0f, 0.5f}, Solid());
    PathParts::AddBlock(root, "Cap", {0.64f, 0.12f, 0.64f}, {0.46f, 0.44f, 0.52f, 1.0f}, {0.0f, 1.14f, 0.0f}, Solid());
    // A glowing diamond on one face only makes the pillar's RandomRotations visible.
    ModelParts::AddPart(root, "Rune", Mesh::Box(), {0.35f, 1.0f, 0.6f, 1.0f}, {-0.245f, 0.7f, 0.0f}, {45.0f, 0.0f, 0.0f},
                       {0.03f, 0.15f, 0.15f}, &PathParts::GlowMaterial());
}

// The hit animation (CUSTOM_1): the model squashes flat and springs back while it rocks sideways, in
// 0.45 s. The tweeners sit on a "Body" child that holds the model, since the path places and turns the
// obstacle's root. Both end at a rest pose equal to their start, so resetting them when the animation has
// finished changes nothing on screen.
void AddHitAnimation(GameObject& body) {
    auto* squash = body.AddComponent<Velk::Utils::TweenerScale>();
    squash->_tag = Velk::Utils::TweenerTags::CUSTOM_1;
    squash->_duration = 0.45f;
    squash->_from = Vector3(1.0f);
    squash->_to = {1.35f, 0.55f, 1.35f};
    // Out to the squash in the first fifth, a small rebound past the rest pose, then rest.
    squash->_animationCurve = Platform::AnimationCurve({Platform::Keyframe{0.0f, 0.0f, 0.0f, 8.0f},
                                                        Platform::Keyframe{0.2f, 1.0f, 0.0f, 0.0f},
                                                        Platform::Keyframe{0.55f, -0.35f, 0.0f, 0.0f},
                                                        Platform::Keyframe{0.8f, 0.12f, 0.0f, 0.0f},
                                                        Platform::Keyframe{1.0f, 0.0f, 0.0f, 0.0f}});
    auto* rock = body.AddComponent<Velk::Utils::TweenerRotation>();
    rock->_tag = Velk::Utils::TweenerTags::CUSTOM_1;
    rock->_duration = 0.45f;
    rock->_from = Vector3(0.0f);
    rock->_to = {14.0f, 0.0f, 0.0f};  // about the lane direction: the model tips sideways
    rock->_animationCurve = Platform::AnimationCurve({Platform::Keyframe{0.0f, 0.0f, 0.0f, 0.0f},
                                                      Platform::Keyframe{0.25f, 1.0f, 0.0f, 0.0f},
                                                      Platform::Keyframe{0.5f, -0.7f, 0.0f, 0.0f},
                                                      Platform::Keyframe{0.75f, 0.35f, 0.0f, 0.0f},
                                                      Platform::Keyframe{1.0f, 0.0f, 0.0f, 0.0f}});
}

Platform::Prefab<Obstacle> Make(const char* name, void (*build)(GameObject&)) {
    return Platform::Prefab<Obstacle>(name, [build](GameObject& root) {
        auto* obstacle = root.AddComponent<Obstacle>();
        GameObject* body = GameObject::Create("Body", &root.GetTransform());
        build(*body);
        AddHitAnimation(*body);
        // Added after the tweeners, though order does not matter: the animator collects them when the
        // built template is awakened.
        obstacle->TweenerAnimator = root.AddComponent<Velk::Utils::TweenerAnimator>();
    });
}
} // namespace

void ObstacleTemplates::Register(Velk::Games::Skarn::ContentCatalog& catalog) {
    catalog.AddObstacle("obstacle_crate", Make("obstacle_crate", BuildCrate));
    catalog.AddObstacle("obstacle_spikes", Make("obstacle_spikes", BuildSpikes));
    catalog.AddObstacle("obstacle_barrier", Make("obstacle_barrier", BuildBarrier));
    catalog.AddObstacle("obstacle_pillar", Make("obstacle_pillar", BuildPillar));
}

} // namespace Skarn::Content
