#include "content/path/LaneTileTemplates.h"

#include <string>

#include "content/path/PathParts.h"
#include "game/config/ContentCatalog.h"
#include "game/path/PathElement.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Mesh.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"

namespace Skarn::Content {
namespace {
using Platform::Color;
using Platform::GameObject;
using Platform::Vector3;

// Lane 0 is at -z, lane 2 at +z; `outer` is the z sign of the tile's outer edge (0 for the centre lane).
struct Lane {
    const char* name;
    float outer;
    float shade;  // a brightness step between lanes, so the three lanes read apart even in the fog
};
constexpr Lane kLanes[] = {{"tile_left", -1.0f, 0.86f}, {"tile_center", 0.0f, 1.0f}, {"tile_right", 1.0f, 0.86f}};

Color Shade(const Color& c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }

GameObject* MakeModule(GameObject& tile, int index) {
    GameObject* module = GameObject::Create("Module_" + std::to_string(index), &tile.GetTransform());
    module->SetActive(false);  // the tile shows the module of its ambient
    return module;
}

void BuildMeadow(GameObject& m, const Lane& lane) {
    PathParts::AddBlock(m, "Soil", {1.0f, 0.34f, 1.0f}, {0.36f, 0.25f, 0.16f, 1.0f}, {0.0f, -0.5f, 0.0f});
    PathParts::AddBlock(m, "Grass", {1.0f, 0.16f, 0.985f}, Shade({0.42f, 0.70f, 0.30f, 1.0f}, lane.shade), {0.0f, -0.16f, 0.0f});
    // A worn strip down the middle of the lane: where runners go.
    PathParts::AddBlock(m, "Trail", {1.0f, 0.01f, 0.34f}, Shade({0.62f, 0.72f, 0.36f, 1.0f}, lane.shade), {0.0f, 0.0f, 0.0f});
    if (lane.outer != 0.0f) {
        PathParts::AddBlock(m, "Curb", {1.0f, 0.12f, 0.12f}, {0.72f, 0.71f, 0.66f, 1.0f}, {0.0f, -0.02f, 0.47f * lane.outer});
    }
}

void BuildCanyon(GameObject& m, const Lane& lane) {
    // The dusk fog is orange: the stones are a deeper red-brown than it, the joints between them near
    // black, and the walls on the path's edges pale, so lanes and edges stand out against the fog.
    PathParts::AddBlock(m, "Bed", {1.0f, 0.45f, 1.0f}, {0.16f, 0.07f, 0.07f, 1.0f}, {0.0f, -0.5f, 0.0f});
    // Two flagstones per tile with dark joints between them.
    PathParts::AddBlock(m, "StoneA", {0.47f, 0.1f, 0.92f}, Shade({0.62f, 0.28f, 0.22f, 1.0f}, lane.shade), {0.25f, -0.1f, 0.0f});
    PathParts::AddBlock(m, "StoneB", {0.47f, 0.1f, 0.92f}, Shade({0.55f, 0.25f, 0.20f, 1.0f}, lane.shade), {-0.25f, -0.1f, 0.0f});
    if (lane.outer != 0.0f) {
        PathParts::AddBlock(m, "Wall", {1.0f, 0.28f, 0.16f}, {0.90f, 0.80f, 0.66f, 1.0f}, {0.0f, -0.1f, 0.48f * lane.outer});
    }
}

void BuildNeon(GameObject& m, const Lane& lane) {
    PathParts::AddBlock(m, "Slate", {1.0f, 0.5f, 0.99f}, Shade({0.16f, 0.17f, 0.26f, 1.0f}, lane.shade), {0.0f, -0.5f, 0.0f});
    // Glowing strips on the lane borders: cyan between lanes, magenta on the path's outer edges.
    const Color cyan(0.20f, 0.85f, 1.0f, 1.0f);
    const Color magenta(1.0f, 0.25f, 0.80f, 1.0f);
    for (float side : {-1.0f, 1.0f}) {
        const bool outerEdge = side == lane.outer;
        PathParts::AddBlock(m, side < 0 ? "StripL" : "StripR", {1.0f, 0.02f, 0.05f}, outerEdge ? magenta : cyan,
                            {0.0f, -0.005f, 0.475f * side}, &PathParts::GlowMaterial());
    }
    // A faint dash down the middle of the lane, every tile: it makes the speed visible.
    PathParts::AddBlock(m, "Dash", {0.3f, 0.012f, 0.06f}, {0.30f, 0.32f, 0.55f, 1.0f}, {0.0f, 0.0f, 0.0f},
                        &PathParts::GlowMaterial());
}

void BuildDunes(GameObject& m, const Lane& lane) {
    // Golden sand under a pale blue haze: the hue, not only the brightness, tells the path from the sky.
    const Color sand = Shade({0.93f, 0.75f, 0.46f, 1.0f}, lane.shade);
    PathParts::AddBlock(m, "Sand", {1.0f, 0.5f, 1.0f}, sand, {0.0f, -0.5f, 0.0f});
    // One soft wind ripple a tile, slanted, so the dunes do not read as planks.
    ModelParts::AddPart(m, "Ripple", Platform::Mesh::Box(), Shade({0.76f, 0.55f, 0.32f, 1.0f}, lane.shade), {0.1f, 0.004f, 0.0f},
                       {0.0f, 18.0f, 0.0f}, {0.08f, 0.012f, 0.8f});
    if (lane.outer != 0.0f) {
        ModelParts::AddPart(m, "Bank", Platform::Mesh::Cylinder(0.5f, 1.0f, 6), {0.60f, 0.38f, 0.22f, 1.0f},
                           {0.0f, -0.02f, 0.5f * lane.outer}, {0.0f, 0.0f, 90.0f}, {0.16f, 1.0f, 0.22f});
    }
}

Platform::Prefab<Velk::Games::Skarn::PathElement> MakeTile(const Lane& lane) {
    return Platform::Prefab<Velk::Games::Skarn::PathElement>(lane.name, [lane](GameObject& root) {
        auto* tile = root.AddComponent<Velk::Games::Skarn::PathElement>();
        auto* collider = root.AddComponent<Platform::BoxCollider>();
        collider->Center = Vector3(0.0f, -0.25f, 0.0f);
        collider->Size = Vector3(1.0f, 0.5f, 1.0f);
        void (*builders[])(GameObject&, const Lane&) = {BuildMeadow, BuildCanyon, BuildNeon, BuildDunes};
        for (int i = 0; i < LaneTileTemplates::ModuleCount; ++i) {
            GameObject* module = MakeModule(root, i);
            builders[i](*module, lane);
            tile->_modules.push_back(module);
        }
    });
}
} // namespace

void LaneTileTemplates::Register(Velk::Games::Skarn::ContentCatalog& catalog) {
    for (const Lane& lane : kLanes) catalog.AddLaneTemplate(lane.name, MakeTile(lane), ModuleCount);
}

} // namespace Skarn::Content
