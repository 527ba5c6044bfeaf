/*
 * Checks how a hero's particle effects and shadow react to the run events that GameManager
 * exposes. Tests build small hero models through the fixture, raise start, end, continue and reset
 * directly, and then read the particle systems and the shadow's active flag. No game manager is
 * created, so the order of raised events alone stands for a run. The events are reached through
 * static accessors and shared between tests, which is why the fixture resets them and can count
 * their handlers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/flow/GameManager.h"
#include "game/player/CharacterFXController.h"
#include "game/player/PlayerSelection.h"
#include "platform/render/ParticleSystem.h"
#include "support/EventRaiser.h"
#include "support/TestWorld.h"

namespace {
using Velk::Games::Skarn::CharacterFXController;
using Velk::Games::Skarn::GameManager;
using Velk::Games::Skarn::PlayerSelection;

// A hero model: effects on its root and on an active child, one more on an inactive child (not the
// hero's), and a shadow.
struct Hero {
    Platform::GameObject* root = nullptr;
    Platform::GameObject* shadow = nullptr;
    CharacterFXController* fx = nullptr;
    Platform::ParticleSystem* own = nullptr;
    Platform::ParticleSystem* trail = nullptr;
    Platform::ParticleSystem* hidden = nullptr;

    // Not the opposite of Stopped: with one effect playing and the other not, both return false,
    // so a half-switched hero fails either check.
    bool Playing() const { return own->IsPlaying() && trail->IsPlaying(); }
    bool Stopped() const { return !own->IsPlaying() && !trail->IsPlaying(); }
    // Reads the shadow's own flag, which stays true when only a parent is inactive.
    bool ShadowShown() const { return shadow->IsActiveSelf(); }
};

class CharacterFXControllerTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        PlayerSelection::ResetForTests();
    }
    void TearDown() override {
        // The world goes first, so its objects are gone before the shared events are cleared for
        // the next test.
        TestWorld::TearDown();
        Testing::EventRaiser::Reset(GameManager::OnStartGame());
        Testing::EventRaiser::Reset(GameManager::OnEndGame());
        Testing::EventRaiser::Reset(GameManager::OnContinueGame());
        Testing::EventRaiser::Reset(GameManager::OnResetGame());
        PlayerSelection::ResetForTests();
    }

    Hero MakeHero(const char* name, Platform::GameObject* parent = nullptr) {
        Platform::Engine::BuildScope scope;  // awakened together once built, as a scene is
        Hero hero;
        hero.root = Make(name, parent);
        // Added before the effects exist; collecting them has to wait until the build scope closes
        // on return.
        hero.fx = hero.root->AddComponent<CharacterFXController>();
        hero.own = hero.root->AddComponent<Platform::ParticleSystem>();
        hero.trail = Make("Trail", hero.root)->AddComponent<Platform::ParticleSystem>();
        Platform::GameObject* unused = Make("Unused", hero.root);
        hero.hidden = unused->AddComponent<Platform::ParticleSystem>();
        // Must happen inside the scope, so that the object is already inactive when effects are
        // collected.
        unused->SetActive(false);
        hero.shadow = Make("Shadow", hero.root);
        hero.fx->_shadow = hero.shadow;
        return hero;
    }

    // Counts handlers beyond the one that each of the four events holds by itself. One listening
    // hero gives 8 - 4 = 4, none gives 4 - 4 = 0.
    static std::size_t Subscriptions() {
        return GameManager::OnStartGame().Count() + GameManager::OnEndGame().Count() +
               GameManager::OnContinueGame().Count() + GameManager::OnResetGame().Count() - 4;
    }
};

TEST_F(CharacterFXControllerTest, CollectsTheEffectsOfItsObjectAndActiveDescendantsOnce) {
    Hero hero = MakeHero("Hero");
    // Vector equality also fixes the order: the root's effect before the child's.
    EXPECT_EQ(hero.fx->_particleSystems, (std::vector<Platform::ParticleSystem*>{hero.own, hero.trail}));
    // Enabling again must not append the same effects, which would give four entries.
    hero.root->SetActive(false);
    hero.root->SetActive(true);
    EXPECT_EQ(hero.fx->_particleSystems.size(), 2u);
}

TEST_F(CharacterFXControllerTest, EffectsAndShadowFollowARunsLifecycle) {
    Hero hero = MakeHero("Hero");
    EXPECT_TRUE(hero.Stopped());

    Testing::EventRaiser::Raise(GameManager::OnStartGame());
    EXPECT_TRUE(hero.Playing());
    EXPECT_TRUE(hero.ShadowShown());
    EXPECT_FALSE(hero.hidden->IsPlaying());

    Testing::EventRaiser::Raise(GameManager::OnEndGame());
    EXPECT_TRUE(hero.Stopped());
    EXPECT_FALSE(hero.ShadowShown()) << "hidden while the runner is thrown off";

    Testing::EventRaiser::Raise(GameManager::OnResetGame());
    EXPECT_TRUE(hero.ShadowShown());
    EXPECT_TRUE(hero.Stopped()) << "effects wait for the next start";

    Testing::EventRaiser::Raise(GameManager::OnStartGame());
    Testing::EventRaiser::Raise(GameManager::OnEndGame());
    Testing::EventRaiser::Raise(GameManager::OnContinueGame());
    EXPECT_TRUE(hero.Playing());
    EXPECT_TRUE(hero.ShadowShown());
}

TEST_F(CharacterFXControllerTest, ListensOnlyWhileActiveAndStartsStoppedWhenEnabledAgain) {
    Hero hero = MakeHero("Hero");
    EXPECT_EQ(Subscriptions(), 4u);

    hero.root->SetActive(false);
    EXPECT_EQ(Subscriptions(), 0u);
    // An end event would hide the shadow if the hero were still subscribed.
    Testing::EventRaiser::Raise(GameManager::OnEndGame());
    EXPECT_TRUE(hero.ShadowShown()) << "an inactive hero does not react";

    hero.root->SetActive(true);
    EXPECT_EQ(Subscriptions(), 4u) << "subscribed once, not twice";

    Testing::EventRaiser::Raise(GameManager::OnStartGame());
    // Toggles the component alone while its object stays active, with the effects playing
    // beforehand.
    hero.fx->SetEnabled(false);
    hero.fx->SetEnabled(true);
    EXPECT_TRUE(hero.Stopped());
}

TEST_F(CharacterFXControllerTest, OnlyTheShownHeroReacts) {
    Platform::GameObject* selectionObject = Make("PlayerSelection");
    auto* selection = selectionObject->AddComponent<PlayerSelection>();
    Hero first = MakeHero("First", selectionObject);
    Hero second = MakeHero("Second", selectionObject);
    Step();  // no player record in this scene: hero 0 is shown
    selection->MoveToRightPlayer();

    Testing::EventRaiser::Raise(GameManager::OnStartGame());
    EXPECT_TRUE(second.Playing());
    EXPECT_TRUE(first.Stopped());

    // The first hero becomes active after the start event was raised, so it has missed it and
    // stays stopped.
    selection->MoveToLeftPlayer();  // browsing during a run is not possible, but must not carry effects over
    EXPECT_TRUE(first.Stopped());
    Testing::EventRaiser::Raise(GameManager::OnEndGame());
    EXPECT_FALSE(first.ShadowShown());
    // The second hero is inactive by now and missed the end event, so its shadow flag is
    // unchanged.
    EXPECT_TRUE(second.ShadowShown());
    EXPECT_EQ(Subscriptions(), 4u);
}

// Nothing is asserted after the events: the test passes if all four handlers cope with a null
// shadow and an empty effect list.
TEST_F(CharacterFXControllerTest, AHeroWithoutShadowOrEffectsIsAllowed) {
    auto* fx = Make("Bare")->AddComponent<CharacterFXController>();
    EXPECT_TRUE(fx->_particleSystems.empty());
    Testing::EventRaiser::Raise(GameManager::OnStartGame());
    Testing::EventRaiser::Raise(GameManager::OnEndGame());
    Testing::EventRaiser::Raise(GameManager::OnContinueGame());
    Testing::EventRaiser::Raise(GameManager::OnResetGame());
}

} // namespace
