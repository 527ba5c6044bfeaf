/*
 * Builds the real path from game.json in a test world and checks its ring of pieces, its collider
 * lookup and its pools. SetUp clears shared state, loads the content, builds the path and steps
 * one frame, so each test body starts with a path standing still and `generator` pointing at it.
 * Two seeded tests start a run and compare, ray by ray, the hits among CollidersNear's candidates
 * with a raycast over all colliders. The others query the resting path, or run it through a full
 * cycle of ambients and collect what appeared.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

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
#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Engine.h"
#include "support/EventRaiser.h"
#include "support/TestWorld.h"

namespace {

using namespace Velk::Games::Skarn;

// The path of the real content (game.json and the path's templates), without the rest of the scene.
class PathContentTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // These events are reached through static functions and outlive a test's world, so they
        // are cleared before the new scene's components can subscribe.
        for (auto* e : {&GameManager::OnStartGame, &GameManager::OnEndGame, &GameManager::OnContinueGame, &GameManager::OnResetGame}) {
            Testing::EventRaiser::Reset(e());
        }
        Testing::EventRaiser::Reset(PathGenerator::OnPathRotatedToEnd());
        ObstaclePool::ResetForTests();
        StarPool::ResetForTests();
        SidePropsPool::ResetForTests();
        SaveDataManager::ResetForTests();
        Platform::RenderSettings::Reset();
        const std::string error = Skarn::Content::LoadContent(Skarn::Content::ContentDirectory() + "/game.json");
        ASSERT_EQ(error, "");
        {
            // The scope closes before the Step below, so the first frame runs on the finished
            // scene.
            Platform::Engine::BuildScope scope;
            Skarn::Content::MainSceneContext context;
            GameDefinitions definitions = Skarn::Content::Definitions();
            // The override changes only this local copy, so it has to come before both Assign and
            // PathBuilder::Build.
            if (ringPieces > 0) definitions.path.RingPieces = ringPieces;
            Make("GameDef")->AddComponent<Game>()->Assign(definitions);
            Make("SaveDataManager")->AddComponent<SaveDataManager>();
            Skarn::Content::PathBuilder::Build(context);
            // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on
            // without a built path.
            ASSERT_NE(context.path, nullptr);
            generator = context.path->GetComponent<PathGenerator>();
        }
        Step();
    }
    void ExpectBroadPhaseMatchesTheFullTest(int frames);

    int ringPieces = 0;  // 0: the content's own ring
    PathGenerator* generator = nullptr;
};

class BigRingPathContentTest : public PathContentTest {
protected:
    // Set in the constructor because GoogleTest constructs the fixture before calling SetUp, which
    // reads the value.
    BigRingPathContentTest() { ringPieces = 192; }
};

// Keeps the order of the hits and any repeats, so comparing two results checks their sequence and
// not just which colliders were found.
std::vector<Platform::BoxCollider*> CollidersOf(const std::vector<Platform::RaycastHit>& hits) {
    std::vector<Platform::BoxCollider*> colliders;
    for (const Platform::RaycastHit& hit : hits) colliders.push_back(hit.collider);
    return colliders;
}

// The ring's broad phase against testing every collider, frame after frame of a seeded run, for rays
// where the runner stands (each lane, a little above and below its height, and off to the sides).
void PathContentTest::ExpectBroadPhaseMatchesTheFullTest(int frames) {
    const Platform::Vector3 down(0.0f, -1.0f, 0.0f);
    std::vector<Platform::BoxCollider*> candidates;
    std::vector<Platform::RaycastHit> near;
    std::vector<Platform::RaycastHit> all;
    long long rays = 0;
    long long raysWithHits = 0;
    Testing::EventRaiser::Raise(GameManager::OnStartGame());
    for (int frame = 0; frame < frames; ++frame) {
        Step();
        for (float lane : {-1.0f, 0.0f, 1.0f}) {
            for (const Platform::Vector3 offset : {Platform::Vector3(0.0f), Platform::Vector3(0.0f, 0.4f, 0.0f),
                                                  Platform::Vector3(0.0f, -0.3f, 0.3f), Platform::Vector3(0.6f, 0.1f, 0.0f),
                                                  Platform::Vector3(-0.6f, 0.1f, -0.45f)}) {
                const Platform::Vector3 origin = Platform::Vector3(0.0f, 0.0f, lane) + offset;
                // The segment has to match the rays below: one unit down, the same as their length
                // of 1. With lane 1 and the third offset it runs from (0, -0.3, 1.3) to (0, -1.3,
                // 1.3). A failed ASSERT leaves only this helper, and the calling test still runs
                // its later checks.
                ASSERT_TRUE(generator->CollidersNear(origin, origin + down, candidates));
                Platform::Physics::RaycastAll(origin, down, 1.0f, candidates, near);
                Platform::Physics::RaycastAll(origin, down, 1.0f, all);
                ASSERT_EQ(CollidersOf(near), CollidersOf(all)) << "frame " << frame << ", lane " << lane;
                // The lists have equal length once the assertion above has passed, so near[i] is
                // in range. Distances are compared exactly, without a tolerance.
                for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(near[i].distance, all[i].distance);
                ++rays;
                if (!all.empty()) ++raysWithHits;
            }
        }
    }
    // The rays did reach the path: the comparison was not one of empty lists.
    EXPECT_GT(raysWithHits, rays * 9 / 10);
}

TEST_F(PathContentTest, TheRingsBroadPhaseFindsTheSameHitsAsTestingEveryCollider) {
    // Seeds the draws of the run only; any made while SetUp built the path came earlier.
    Platform::Random::InitState(7);
    // 6000 frames with 3 lanes and 5 offsets make 90,000 rays, and more than 81,000 of them must
    // hit something.
    ExpectBroadPhaseMatchesTheFullTest(6000);
    // Shows that the ring really turned, so the comparison covered pieces that had been moved and
    // not just the starting layout.
    EXPECT_GT(generator->PiecesRecycled(), 500);
}

TEST_F(BigRingPathContentTest, TheBroadPhaseHoldsOnALargerRingAndThePoolsNeverGrow) {
    ASSERT_EQ(generator->PathPieces().size(), 192u);
    // The counts are taken after the build and before the run. Finding them unchanged afterwards
    // means the 192-piece ring was served entirely from what the pools already held.
    const std::size_t stars = StarPool::Instance()->Stars().Created();
    std::vector<std::size_t> obstacles, props;
    for (std::size_t k = 0; k < Game::Obstacles().size(); ++k) obstacles.push_back(ObstaclePool::Instance()->KindPool(static_cast<int>(k)).Created());
    for (std::size_t k = 0; k < Game::SideProps().size(); ++k) props.push_back(SidePropsPool::Instance()->KindPool(static_cast<int>(k)).Created());
    Platform::Random::InitState(11);
    ExpectBroadPhaseMatchesTheFullTest(3000);
    EXPECT_EQ(StarPool::Instance()->Stars().Created(), stars);
    for (std::size_t k = 0; k < obstacles.size(); ++k) EXPECT_EQ(ObstaclePool::Instance()->KindPool(static_cast<int>(k)).Created(), obstacles[k]);
    for (std::size_t k = 0; k < props.size(); ++k) EXPECT_EQ(SidePropsPool::Instance()->KindPool(static_cast<int>(k)).Created(), props[k]);
}

TEST_F(PathContentTest, ASegmentNearTheRingsAxisLeavesTheBroadPhaseToTheCaller) {
    // Starts with one null entry, so the emptiness check below proves that a refused call also
    // clears the caller's list.
    std::vector<Platform::BoxCollider*> candidates{nullptr};
    const Platform::Vector3 centre = generator->GetTransform().GetPosition();
    EXPECT_FALSE(generator->CollidersNear(centre + Platform::Vector3(0.0f, -5.0f, 0.0f), centre + Platform::Vector3(0.0f, 5.0f, 0.0f), candidates));
    EXPECT_TRUE(candidates.empty());
    // At the runner's place only the few pieces under it are candidates.
    ASSERT_TRUE(generator->CollidersNear({0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, candidates));
    EXPECT_GT(candidates.size(), 0u);
    // At most five pieces of three lanes each, so 15 colliders.
    EXPECT_LE(candidates.size(), 5u * 3u);
}

TEST_F(PathContentTest, BuildsAndRunsThroughEveryAmbientWithoutAnAuthoringError) {
    ASSERT_EQ(generator->PathPieces().size(), static_cast<std::size_t>(Skarn::Content::PathBuilder::NumPaths));
    int cycle = 0;
    // Durations are measured against pieces placed: two ambients of 40 and 60 would make a cycle
    // of 100. The loop below goes one ring's worth of pieces beyond that.
    for (const AmbientDef& a : Game::Ambients()) cycle += a.Duration;
    std::set<int> ambientsSeen;
    std::set<int> obstacleKindsSeen;
    std::set<int> propKindsSeen;
    // The loop ends only when enough pieces have been placed, so the run must be started first.
    Testing::EventRaiser::Raise(GameManager::OnStartGame());
    while (generator->PathPiecesPlaced() < cycle + Skarn::Content::PathBuilder::NumPaths) {
        // The path is sampled every sixth frame; an ambient that came and went between two samples
        // would not be counted.
        Step(6);
        ambientsSeen.insert(generator->CurrentAmbient());
        for (const auto& piece : generator->PathPieces()) {
            for (const PathElement* tile : piece.Tiles) {
                if (tile->HasObstacle()) obstacleKindsSeen.insert(tile->GetObstacle()->PoolIndex);
                if (tile->HasSideProp()) propKindsSeen.insert(tile->SidePropKind());
            }
        }
    }
    // The sets drop duplicates, so a size equal to the number of definitions means each kind
    // turned up at least once.
    EXPECT_EQ(ambientsSeen.size(), Game::Ambients().size());
    EXPECT_EQ(obstacleKindsSeen.size(), Game::Obstacles().size());
    EXPECT_EQ(propKindsSeen.size(), Game::SideProps().size());
    // Decoration scripts without a renderer or an empty choice list would have logged an error.
    EXPECT_EQ(CountLogged(Platform::LogType::Error), 0);
}

TEST_F(PathContentTest, TheRunnersDownwardRayFindsTheTileOfEveryLaneUnderIt) {
    // No run has been started, so the front piece is still the one under the runner.
    const PathGenerator::PathPiece& under = generator->PathPieces().front();
    for (int lane = 0; lane < 3; ++lane) {
        SCOPED_TRACE(lane);
        // Lane index 0, 1, 2 lies at z = -1, 0, 1, which is why the ray below starts at lane - 1.
        const PathElement* tile = under.Tiles[static_cast<std::size_t>(lane)];
        EXPECT_EQ(tile->_modules.size(), 4u);
        // From the runner's feet (y = 0, its lane's z), one unit down, as the runner looks.
        const auto hits = Platform::Physics::RaycastAll({0.0f, 0.0f, static_cast<float>(lane - 1)}, {0.0f, -1.0f, 0.0f}, 1.0f);
        // Must stay fatal, since front() on an empty list is undefined.
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().collider->GetGameObject().GetComponent<PathElement>(), tile);
    }
}

} // namespace
