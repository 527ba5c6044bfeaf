#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/ContentRegistration.h"
#include "content/path/PathBuilder.h"
#include "content/scenes/MainSceneContext.h"
#include "game/config/Game.h"
#include "game/flow/GameManager.h"
#include "game/path/Obstacle.h"
#include "game/path/ObstaclePool.h"
#include "game/path/PathElement.h"
#include "game/path/PathGenerator.h"
#include "game/path/SidePropsPool.h"
#include "game/path/StarPool.h"
#include "game/progression/SaveDataManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Engine.h"
#include "support/TestWorld.h"

namespace {

using namespace Velk::Games::Skarn;

// The path of the real content (game.json and the path's templates), without the rest of the scene.
class PathContentTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        for (auto* e : {&GameManager::OnStartGame, &GameManager::OnEndGame, &GameManager::OnContinueGame, &GameManager::OnResetGame}) e->Reset();
        PathGenerator::OnPathRotatedToEnd.Reset();
        ObstaclePool::ResetForTests();
        StarPool::ResetForTests();
        SidePropsPool::ResetForTests();
        SaveDataManager::ResetForTests();
        Platform::RenderSettings::Reset();
        const std::string error = Skarn::Content::LoadContent(Skarn::Content::ContentDirectory() + "/game.json");
        ASSERT_EQ(error, "");
        {
            Platform::Engine::BuildScope scope;
            Skarn::Content::MainSceneContext context;
            Make("GameDef")->AddComponent<Game>()->Assign(Skarn::Content::Definitions());
            Make("SaveDataManager")->AddComponent<SaveDataManager>();
            Skarn::Content::PathBuilder::Build(context);
            ASSERT_NE(context.path, nullptr);
            generator = context.path->GetComponent<PathGenerator>();
        }
        Step();
    }
    PathGenerator* generator = nullptr;
};

TEST_F(PathContentTest, BuildsAndRunsThroughEveryAmbientWithoutAnAuthoringError) {
    ASSERT_EQ(generator->PathPieces().size(), static_cast<std::size_t>(Skarn::Content::PathBuilder::NumPaths));
    int cycle = 0;
    for (const AmbientDef& a : Game::Ambients()) cycle += a.Duration;
    std::set<int> ambientsSeen;
    std::set<int> obstacleKindsSeen;
    std::set<int> propKindsSeen;
    GameManager::OnStartGame.Raise();
    while (generator->PathPiecesPlaced() < cycle + Skarn::Content::PathBuilder::NumPaths) {
        Step(6);
        ambientsSeen.insert(generator->CurrentAmbient());
        for (const auto& piece : generator->PathPieces()) {
            for (const PathElement* tile : piece.Tiles) {
                if (tile->HasObstacle()) obstacleKindsSeen.insert(tile->GetObstacle()->PoolIndex);
                if (tile->HasSideProp()) propKindsSeen.insert(tile->SidePropKind());
            }
        }
    }
    EXPECT_EQ(ambientsSeen.size(), Game::Ambients().size());
    EXPECT_EQ(obstacleKindsSeen.size(), Game::Obstacles().size());
    EXPECT_EQ(propKindsSeen.size(), Game::SideProps().size());
    // Decoration scripts without a renderer or an empty choice list would have logged an error.
    EXPECT_EQ(CountLogged(Platform::LogType::Error), 0);
}

TEST_F(PathContentTest, TheRunnersDownwardRayFindsTheTileOfEveryLaneUnderIt) {
    const PathGenerator::PathPiece& under = generator->PathPieces().front();
    for (int lane = 0; lane < 3; ++lane) {
        SCOPED_TRACE(lane);
        const PathElement* tile = under.Tiles[static_cast<std::size_t>(lane)];
        EXPECT_EQ(tile->_modules.size(), 4u);
        // From the runner's feet (y = 0, its lane's z), one unit down, as the runner looks.
        const auto hits = Platform::Physics::RaycastAll({0.0f, 0.0f, static_cast<float>(lane - 1)}, {0.0f, -1.0f, 0.0f}, 1.0f);
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().collider->GetGameObject().GetComponent<PathElement>(), tile);
    }
}

} // namespace
