/*
 * Builds hero selections from short shop lists and inspects the resulting object tree: order and
 * names, effects, shadow, standing height, and the handling of an entry that has no model. The
 * tests compare child i of the root with entry i of the list, so the order of the children is part
 * of what is checked. PlayerSelection holds static state, which the fixture resets both before and
 * after a test so that one selection cannot leak into the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/heroes/HeroModels.h"
#include "content/heroes/PlayerSelectionBuilder.h"
#include "game/player/CharacterFXController.h"
#include "game/player/PlayerSelection.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "support/TestWorld.h"

namespace {
using Skarn::Content::HeroModels;
using Skarn::Content::PlayerSelectionBuilder;
using Velk::Games::Skarn::CharacterFXController;
using Velk::Games::Skarn::CharacterShopDataDef;
using Velk::Games::Skarn::PlayerSelection;

class PlayerSelectionBuilderTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        PlayerSelection::ResetForTests();
    }
    void TearDown() override {
        TestWorld::TearDown();
        // Reset once the world is gone, so whatever the selection's components write to the static
        // state while being destroyed is cleared as well.
        PlayerSelection::ResetForTests();
    }

    // Lowest and highest world y of the hero's drawn parts, its shadow left out.
    static std::pair<float, float> HeightRange(Platform::GameObject& hero, const Platform::GameObject* shadow) {
        std::vector<Platform::MeshRenderer*> renderers;
        for (Platform::MeshRenderer* r : Platform::MeshRenderer::All()) {
            if (&r->GetGameObject() == shadow) continue;
            // The walk starts at the renderer's own transform, so a mesh on the hero itself counts
            // too. The hero can appear only once among the ancestors, hence no renderer is added
            // twice.
            for (auto* t = &r->GetTransform(); t != nullptr; t = t->GetParent()) {
                if (t == &hero.GetTransform()) renderers.push_back(r);
            }
        }
        // With no renderer found these start values come back unchanged, and low = 1e9 then fails
        // the caller's check against y = 0 instead of passing by accident.
        float low = 1e9f, high = -1e9f;
        for (Platform::MeshRenderer* r : renderers) {
            const Platform::Vector3 a = r->GetMesh()->BoundsMin(), b = r->GetMesh()->BoundsMax();
            // The three bits of corner pick minimum or maximum for x, y and z: corner 5 (binary
            // 101) is b.x, a.y, b.z. Eight corners are needed because a rotated part may have its
            // lowest point at a different one than the mesh's own minimum.
            for (int corner = 0; corner < 8; ++corner) {
                const Platform::Vector3 local(corner & 1 ? b.x : a.x, corner & 2 ? b.y : a.y, corner & 4 ? b.z : a.z);
                const float y = r->GetTransform().TransformPoint(local).y;
                low = std::min(low, y);
                high = std::max(high, y);
            }
        }
        return {low, high};
    }
};

TEST_F(PlayerSelectionBuilderTest, OneHeroPerShopEntryInOrderEachWithEffectsAndAShadowOnTheGround) {
    const std::vector<CharacterShopDataDef> shop{
        {"Pip", 9, 0}, {"Brisk", 10, 150}, {"Quill", 11, 400}, {"Bolt", 12, 900}};
    Platform::GameObject* root = PlayerSelectionBuilder::Build(shop);
    ASSERT_EQ(root->GetName(), "PlayerSelection");
    auto* selection = root->GetComponent<PlayerSelection>();
    ASSERT_NE(selection, nullptr);
    ASSERT_EQ(selection->HeroesCount(), 4);

    for (int i = 0; i < 4; ++i) {
        Platform::GameObject& hero = root->GetTransform().GetChild(static_cast<std::size_t>(i))->GetGameObject();
        SCOPED_TRACE(hero.GetName());
        EXPECT_EQ(hero.GetName(), shop[static_cast<std::size_t>(i)].Name);
        auto* fx = hero.GetComponent<CharacterFXController>();
        ASSERT_NE(fx, nullptr);
        ASSERT_FALSE(fx->_particleSystems.empty()) << "collected once the selection was built";
        for (auto* effect : fx->_particleSystems) EXPECT_FALSE(effect->IsPlaying()) << "effects wait for a run";
        ASSERT_NE(fx->_shadow, nullptr);
        EXPECT_EQ(fx->_shadow->GetTransform().GetParent(), &hero.GetTransform());
        EXPECT_LT(fx->_shadow->GetTransform().GetPosition().y, 0.01f);

        const auto [low, high] = HeightRange(hero, fx->_shadow);
        EXPECT_NEAR(low, 0.0f, 0.02f) << "stands on y = 0";
        EXPECT_GT(high, 0.5f);
        EXPECT_LT(high, 0.75f);
    }
}

TEST_F(PlayerSelectionBuilderTest, AHeroWithoutAModelKeepsItsPlaceAndIsReported) {
    const std::vector<CharacterShopDataDef> shop{{"Pip", 9, 0}, {"Nobody", 10, 150}, {"Bolt", 12, 900}};
    // The index in the message counts from zero, so the second entry is reported as [1].
    EXPECT_NE(HeroModels::Check(shop).find("charactersShopData[1]"), std::string::npos);
    EXPECT_EQ(HeroModels::Check({{"Quill", 1, 1}}), "");

    Platform::GameObject* root = PlayerSelectionBuilder::Build(shop);
    // The entry without a model still gets a child object. Were it skipped, Bolt would move from
    // index 2 to 1 and no longer match its shop entry.
    ASSERT_EQ(root->GetTransform().GetChildCount(), 3u);
    EXPECT_EQ(root->GetTransform().GetChild(1)->GetGameObject().GetName(), "Nobody");
    EXPECT_EQ(root->GetTransform().GetChild(2)->GetGameObject().GetName(), "Bolt");
    EXPECT_EQ(CountLogged(Platform::LogType::Error), 1);
}

} // namespace
