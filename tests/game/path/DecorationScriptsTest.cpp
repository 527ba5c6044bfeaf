/*
 * Checks the small scripts that vary or move scenery: random colour, material and rotation, a
 * looping spin, and a position lock. The random scripts act when their object wakes, so their
 * fields are filled inside a build scope and the result is read straight after it. The moving ones
 * are stepped frame by frame. Random picks are judged by repeating them until each choice has come
 * up, or by counting draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/utils/FreezePosition.h"
#include "game/path/RandomColor.h"
#include "game/path/RandomMaterial.h"
#include "game/path/RandomRotation.h"
#include "game/path/SimpleRotation.h"
#include "platform/core/Random.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "support/TestWorld.h"

namespace {

class DecorationScriptsTest : public Testing::TestWorld {
protected:
    // A renderer with the shared material and a decoration script set up before the object wakes.
    template <class Script, class Setup>
    Platform::MeshRenderer* MakeDecorated(Setup setup) {
        // The object wakes when this scope ends on return, so the caller gets a renderer the
        // script has already changed.
        Platform::Engine::BuildScope scope;
        Platform::GameObject* o = Make("Tree");
        auto* renderer = o->AddComponent<Platform::MeshRenderer>();
        renderer->SetMaterial(&shared);
        setup(*o->AddComponent<Script>());
        return renderer;
    }
    // Renderers refer to it by address, so it is a fixture member and outlives the test body.
    Platform::Material shared{"leaves", Platform::ShaderKind::Lit, {0.1f, 0.6f, 0.2f, 1.0f}};
};

TEST_F(DecorationScriptsTest, RandomColorOverridesTheRenderersColourWithOneOfItsOwnAndLeavesTheMaterial) {
    const Platform::Color only{0.9f, 0.2f, 0.1f, 1.0f};
    // With a single entry the random pick is certain.
    auto* single = MakeDecorated<RandomColor>([&](RandomColor& c) { c.Colors = {only}; });
    EXPECT_EQ(single->GetColor(), only);
    EXPECT_EQ(single->GetMaterial(), &shared);
    EXPECT_EQ(shared.GetColor(), Platform::Color(0.1f, 0.6f, 0.2f, 1.0f));

    const std::vector<Platform::Color> palette{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    bool seen[3] = {false, false, false};
    // With even picks, the chance that 40 draws miss one of three colours is about 3 * (2/3)^40,
    // under one in a million.
    for (int i = 0; i < 40; ++i) {
        auto* r = MakeDecorated<RandomColor>([&](RandomColor& c) { c.Colors = palette; });
        const auto it = std::find(palette.begin(), palette.end(), r->GetColor());
        ASSERT_NE(it, palette.end());
        // The distance from the start of the palette is the index of the colour drawn.
        seen[it - palette.begin()] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);

    // An empty list is an authoring error: reported, and the renderer keeps its material's colour.
    auto* none = MakeDecorated<RandomColor>([](RandomColor&) {});
    EXPECT_FALSE(none->HasColorOverride());
    EXPECT_EQ(CountLogged(Platform::LogType::Error), 1);
}

TEST_F(DecorationScriptsTest, RandomMaterialGivesTheRendererOneOfItsMaterials) {
    Platform::Material bark{"bark", Platform::ShaderKind::Lit, {0.4f, 0.3f, 0.2f, 1.0f}};
    Platform::Material moss{"moss", Platform::ShaderKind::Lit, {0.2f, 0.5f, 0.2f, 1.0f}};
    bool seen[2] = {false, false};
    for (int i = 0; i < 20; ++i) {
        auto* r = MakeDecorated<RandomMaterial>([&](RandomMaterial& m) { m.Materials = {&bark, &moss}; });
        ASSERT_TRUE(r->GetMaterial() == &bark || r->GetMaterial() == &moss);
        // The comparison serves as index: false is 0 for bark, true is 1 for moss.
        seen[r->GetMaterial() == &moss] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(DecorationScriptsTest, SimpleRotationSweepsUpToJustPastMaxYAndJumpsBackToMinY) {
    auto* spin = Make("Star")->AddComponent<SimpleRotation>();
    spin->MinY = 0.0f;
    spin->MaxY = 90.0f;
    spin->Speed = 60.0f;  // one degree per frame
    float previous = 0.0f;
    int jumps = 0;
    for (int frame = 0; frame < 200; ++frame) {
        Step();
        const Platform::Vector3 e = spin->GetTransform().GetLocalEulerAngles();
        // The angle may pass 90 by one step of a degree before it jumps back; the other half
        // degree is slack for rounding.
        ASSERT_LE(e.y, 91.5f);
        // The angle only grows within a sweep, so a smaller value marks a jump.
        if (e.y < previous) {
            ++jumps;
            EXPECT_GT(previous, 89.0f);  // only after reaching the top of the sweep
            EXPECT_NEAR(e.y, 0.0f, 1e-3f);
            EXPECT_NEAR(e.x, 0.0f, 1e-3f);
            EXPECT_NEAR(e.z, 0.0f, 1e-3f);
        }
        previous = e.y;
    }
    // A sweep takes about 91 frames at one degree each, so 200 frames hold two jumps and the start
    // of a third sweep.
    EXPECT_EQ(jumps, 2);
}

TEST_F(DecorationScriptsTest, RandomRotationTurnsOnlyTheFlaggedAxesByWholeDegrees) {
    Platform::GameObject* rock = nullptr;
    RandomRotation* random = nullptr;
    {
        Platform::Engine::BuildScope scope;
        rock = Make("Rock");
        random = rock->AddComponent<RandomRotation>();
        random->RotateY = true;
        random->RotateOnAwake = true;
        random->RotateOnEnable = true;
    }
    // Awake and the first OnEnable both turned it: two draws, y only.
    EXPECT_EQ(Platform::Random::DrawCount(), 2u);
    Platform::Vector3 e = rock->GetTransform().GetLocalEulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, std::round(e.y), 1e-3f);

    // Becoming active again turns it once more, by another whole angle.
    rock->SetActive(false);
    rock->SetActive(true);
    EXPECT_EQ(Platform::Random::DrawCount(), 3u);

    // Two flagged axes cost two draws, one each; the Y axis, now off, draws nothing.
    random->RotateY = false;
    random->RotateX = true;
    random->RotateZ = true;
    const auto before = Platform::Random::DrawCount();
    random->RandomRotate();
    EXPECT_EQ(Platform::Random::DrawCount(), before + 2);
}

TEST_F(DecorationScriptsTest, FreezePositionKeepsTheFrozenWorldAxesAndFollowsTheParentOnTheOthers) {
    Platform::GameObject* parent = Make("Piece");
    Platform::GameObject* lamp = Make("Lamp", parent);
    lamp->GetTransform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    auto* freeze = lamp->AddComponent<Velk::Utils::FreezePosition>();
    freeze->_freezeY = true;
    // Runs once with the parent still at the origin, where the lamp's world height is 2.
    Step();
    parent->GetTransform().SetPosition({5.0f, 5.0f, 5.0f});
    Step();
    const Platform::Vector3 p = lamp->GetTransform().GetPosition();
    // Parent 5 plus local offset gives 6 and 8 on the free axes; y would be 7 if it were not
    // frozen.
    EXPECT_FLOAT_EQ(p.x, 6.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    EXPECT_FLOAT_EQ(p.z, 8.0f);
}

} // namespace
