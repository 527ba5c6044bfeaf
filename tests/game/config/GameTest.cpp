/*
 * Checks how static calls on Game find the component in the scene and read its data. A successful
 * lookup is kept until the object is destroyed, a failed one is logged and tried again, and
 * reading definitions with no Game ends the process.
 */
#include <gtest/gtest.h>

#include "game/config/Game.h"
#include "platform/core/Application.h"
#include "platform/scene/Scene.h"
#include "support/TestWorld.h"

namespace {
using Velk::Games::Skarn::Game;

class GameTest : public Testing::TestWorld {
protected:
    void TearDown() override {
        // The playing flag is static and would carry over into later tests.
        Platform::Application::SetPlaying(false);
        TestWorld::TearDown();
    }
};

// A search skips inactive objects, so a cached lookup is told apart by deactivating the Game after it was
// found: the cache still returns it and logs nothing.
TEST_F(GameTest, LookupIsCachedUntilTheGameIsDestroyedAndThenSearchedAgain) {
    Platform::Application::SetPlaying(true);
    auto* holder = Make("GameDef");
    auto* game = holder->AddComponent<Game>();
    game->privacyPolicyURL = "https://example.org";
    ASSERT_EQ(Game::Instance(), game);
    EXPECT_EQ(holder->GetScene()->GetName(), "DontDestroyOnLoad") << "found while playing, it survives scene loads";

    holder->SetActive(false);
    EXPECT_EQ(Game::Instance(), game);
    EXPECT_EQ(Game::PrivacyPolicyURL(), "https://example.org");
    EXPECT_EQ(CountLogged(Platform::LogType::Error), 0);

    // The step lets the destruction take effect before the next lookup.
    Platform::Destroy(holder);
    Step();
    auto* replacement = Make("GameDef2")->AddComponent<Game>();
    EXPECT_EQ(Game::Instance(), replacement);
}

TEST_F(GameTest, MissingOrInactiveGameLogsTheErrorOncePerLookup) {
    EXPECT_EQ(Game::Instance(), nullptr);
    Make("GameDef")->AddComponent<Game>()->GetGameObject().SetActive(false);
    EXPECT_EQ(Game::Instance(), nullptr);
    // Two lookups, two errors: a failed search is not remembered.
    ASSERT_EQ(CountLogged(Platform::LogType::Error), 2);
    EXPECT_EQ(logged[0].message, "No hay GameDef en la escena!");
}

TEST_F(GameTest, ReadingTheDefinitionsWithoutAGameEndsTheProgramSayingWhatToDo) {
    // EXPECT_DEATH runs the call in a child process, so the test goes on afterwards.
    EXPECT_DEATH(Game::Path(), "no active Game is in the loaded scenes. Load the main scene");
    EXPECT_DEATH(Game::Ambients(), "no active Game");
}

} // namespace
