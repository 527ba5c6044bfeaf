#include <gtest/gtest.h>

#include "game/config/Game.h"
#include "support/TestWorld.h"

namespace {
using Velk::Games::Skarn::Game;

class GameTest : public Testing::TestWorld {};

TEST_F(GameTest, LookupIsCachedAndSearchedAgainAfterDestruction) {
    auto* holder = Make("GameDef");
    auto* game = holder->AddComponent<Game>();
    game->privacyPolicyURL = "https://example.org";
    const int before = Game::SearchCount();
    EXPECT_EQ(Game::Instance(), game);
    EXPECT_EQ(Game::Instance(), game);
    EXPECT_EQ(Game::SearchCount(), before + 1);
    EXPECT_EQ(Game::PrivacyPolicyURL(), "https://example.org");

    Platform::Destroy(holder);
    Step();
    auto* replacement = Make("GameDef2")->AddComponent<Game>();
    EXPECT_EQ(Game::Instance(), replacement);
    EXPECT_EQ(Game::SearchCount(), before + 2);
}

TEST_F(GameTest, MissingGameLogsTheErrorOncePerLookup) {
    EXPECT_EQ(Game::Instance(), nullptr);
    EXPECT_EQ(Game::Instance(), nullptr);
    ASSERT_EQ(CountLogged(Platform::LogType::Error), 2);
    EXPECT_EQ(logged[0].message, "No hay GameDef en la escena!");
}

TEST_F(GameTest, InactiveGameIsNotFound) {
    auto* holder = Make("GameDef");
    holder->AddComponent<Game>();
    holder->SetActive(false);
    EXPECT_EQ(Game::Instance(), nullptr);
}

} // namespace
