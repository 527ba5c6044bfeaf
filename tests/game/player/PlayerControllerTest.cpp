#include <gtest/gtest.h>

#include <vector>

#include "RunnerTestWorld.h"
#include "game/path/StarPool.h"
#include "support/EventRaiser.h"

namespace {
using Platform::Vector3;
using Velk::Games::Skarn::GameManager;
using Velk::Games::Skarn::InputManager;
using Velk::Games::Skarn::PlayerController;
using Velk::Games::Skarn::SaveDataManager;

// 0.2 s at 60 frames per second.
constexpr int MoveFrames = 12;

class PlayerControllerTest : public Testing::RunnerTestWorld {
protected:
    struct Counter {
        int count = 0;
        void Hit() { ++count; }
    };
};

// The runner moves in the frame of the tap: the move's first step runs inside the tap.
TEST_F(PlayerControllerTest, ATapMovesTheRunnerAtOnceAndALaneTakesTheWholeDuration) {
    manager->StartGame();
    Left();
    EXPECT_NEAR(Position().z, 1.0f / MoveFrames, 1e-5f) << "moved in the tap's own frame";
    EXPECT_EQ(runner->CurrentLane(), 1);
    Step(MoveFrames - 2);
    EXPECT_LT(Position().z, 1.0f);
    Step(2);
    EXPECT_EQ(Position(), Vector3(0, 0, 1));
    Right();
    Right();
    Step(MoveFrames);
    EXPECT_EQ(runner->CurrentLane(), -1);
    EXPECT_EQ(Position(), Vector3(0, 0, -1));
}

// At an outer lane a tap outwards keeps the lane, restarts the move towards it and tilts again; the tilt
// direction follows the requested lane (left tap: -MaxAngle, right tap: +MaxAngle).
TEST_F(PlayerControllerTest, ATapOutwardsAtAnOuterLaneKeepsTheLaneAndTiltsAgain) {
    struct Case {
        int taps;  // +1 left, -1 right
        float expectedYaw;
    };
    for (const Case c : {Case{+1, -MaxAngle}, Case{-1, +MaxAngle}}) {
        SCOPED_TRACE(c.taps);
        manager->StartGame();
        auto tap = [&] { c.taps > 0 ? Left() : Right(); };
        tap();
        Step(MoveFrames + 1);
        EXPECT_NEAR(Yaw(), 0.0f, 1e-4f) << "the first tilt is over";
        tap();
        EXPECT_EQ(runner->CurrentLane(), c.taps);
        Step(MoveFrames / 2 - 1);  // the tap's frame plus these: the out half of the tilt
        EXPECT_NEAR(Yaw(), c.expectedYaw, 1e-3f);
        EXPECT_EQ(Position(), Vector3(0, 0, static_cast<float>(c.taps)));
        Step(MoveFrames / 2 + 1);
        EXPECT_NEAR(Yaw(), 0.0f, 1e-4f) << "back to the initial rotation";
        manager->ResetGame();
    }
}

// A second tap within the duration starts from where the runner is and takes the full duration again.
TEST_F(PlayerControllerTest, ASecondTapRestartsFromTheCurrentPositionWithAFullDuration) {
    manager->StartGame();
    Left();
    Step(4);
    const float reached = Position().z;
    ASSERT_NEAR(reached, 5.0f / MoveFrames, 1e-5f);
    Right();  // back to lane 0
    EXPECT_NEAR(Position().z, reached - reached / MoveFrames, 1e-5f);
    Step(MoveFrames - 2);
    EXPECT_GT(Position().z, 0.0f) << "not there before the full duration";
    Step(1);
    EXPECT_EQ(Position().z, 0.0f);
}

TEST_F(PlayerControllerTest, TapsMoveNothingOutsideARunAndEndAndResetLeaveOnlyTheDoNothingHandler) {
    Left();
    EXPECT_EQ(Position(), Vector3(0.0f));
    manager->StartGame();
    EXPECT_EQ(InputManager::OnInputLeft().Count(), 2u);
    Testing::EventRaiser::Raise(GameManager::OnEndGame());
    manager->ResetGame();  // removes again: a no-op
    EXPECT_EQ(InputManager::OnInputLeft().Count(), 1u);
    EXPECT_EQ(InputManager::OnInputRight().Count(), 1u);
    Right();
    Step();
    EXPECT_EQ(Position(), Vector3(0.0f));
}

// The crash distance is three-dimensional and inclusive: at most 0.5 units between the tile's origin and
// the runner, the vertical offset counting.
TEST_F(PlayerControllerTest, AnObstacleCrashesWithinHalfAUnitVerticalOffsetIncluded) {
    struct Case {
        Vector3 tile;
        bool crash;
    };
    const Case cases[] = {
        {{0, -0.5f, 0}, true},           // exactly 0.5 below
        {{0.0625f, -0.5f, 0}, false},    // just beyond 0.5
        {{0.25f, -0.25f, 0}, true},
        {{0.4375f, -0.25f, 0}, false},   // 0.4375 ahead is close enough only if the height were ignored
        {{0.4375f, 0.0f, 0.0f}, true},   // the ray starts on the tile's face
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tile.x << ", " << c.tile.y);
        auto* tile = Tile(c.tile, true);
        ASSERT_TRUE(tile->HasObstacle());
        manager->StartGame();
        Step();
        EXPECT_EQ(runner->IsMoving(), !c.crash);
        if (!c.crash) Testing::EventRaiser::Raise(GameManager::OnEndGame());
        manager->ResetGame();
        tile->RemoveObstacle();
        Platform::Destroy(&tile->GetGameObject());
        Step();
    }
}

// One gem per star, through the record's Gems (which raises OnGemsChange); no distance test for stars,
// and a tile that carries an obstacle keeps its star.
TEST_F(PlayerControllerTest, StarsAreTakenAnywhereInReachButNotFromATileWithAnObstacle) {
    Counter gemsChanges;
    const Platform::Connection gemsChangesConnection = SaveDataManager::OnGemsChange().Connect(&gemsChanges, &Counter::Hit);
    auto* guarded = Tile({0.0f, -0.9f, 0.0f}, true, true);  // obstacle too far to crash
    auto* loose = Tile({0.4375f, -0.7f, 0.0f}, false, true);
    auto* outOfReach = Tile({0.0f, -1.5f, 0.0f}, false, true);
    manager->StartGame();
    Step();
    EXPECT_TRUE(runner->IsMoving());
    EXPECT_TRUE(guarded->HasStar());
    EXPECT_FALSE(loose->HasStar());
    EXPECT_TRUE(outOfReach->HasStar());
    EXPECT_EQ(save->GetGems(), 1);
    EXPECT_EQ(gemsChanges.count, 1);
    EXPECT_EQ(runner->StarsCollected(), 1);
    EXPECT_EQ(starPool->Stars().Available(), 1u) << "the star went back to its pool";
}

// The crash: routines stopped, OnCrashing (the run ends inside it), then the explosion, then the throw.
TEST_F(PlayerControllerTest, ACrashEndsTheRunBeforeItsEffectsAndThrowsTheRunnerAway) {
    struct Seen {
        PlayerController* runner = nullptr;
        bool moving = true;
        bool hadExplosion = true;
        void End() {
            moving = runner->IsMoving();
            hadExplosion = runner->ExplosionInstance() != nullptr;
        }
    } seen{runner};
    const Platform::Connection seenConnection = GameManager::OnEndGame().Connect(&seen, &Seen::End);
    manager->StartGame();
    Right();  // a lane move under way is stopped by the crash
    Tile({0, -0.25f, 0.0f}, true);
    Step();
    EXPECT_FALSE(seen.moving) << "the runner's own end-of-run reaction ran inside OnCrashing";
    EXPECT_FALSE(seen.hadExplosion) << "the explosion comes after the end of the run";
    Platform::ParticleSystem* explosion = runner->ExplosionInstance();
    ASSERT_NE(explosion, nullptr);
    EXPECT_TRUE(explosion->IsPlaying());
    const Vector3 atCrash = Position();
    EXPECT_LT(atCrash.z, 0.0f) << "the runner was moving towards lane -1";
    const Vector3 expectedExplosion = atCrash + Vector3(-0.25f, 0.25f, 0.0f);
    // The fall's first step (in the crash frame) has moved the runner on by one frame since.
    EXPECT_NEAR(glm::length(explosion->GetTransform().GetPosition() - expectedExplosion), 0.0f, 0.03f);

    // Runner z < tile z: thrown towards -z; up 2.5 at 0.5 s, back at 1 s, 20 below at 2 s.
    Step(29);
    EXPECT_NEAR(Position().y, 2.5f, 0.01f);
    EXPECT_LT(Position().z, atCrash.z);
    Left();  // taps during the fall do nothing
    EXPECT_EQ(runner->CurrentLane(), -1);
    Step(30);
    EXPECT_NEAR(Position().y, 0.0f, 0.2f);
    Step(60);
    EXPECT_NEAR(Position().y, -20.0f, 0.7f);
    EXPECT_NEAR(Position().x, -1.0f, 0.02f) << "0.5 units per second with the path";
    EXPECT_NEAR(Position().z, atCrash.z - 3.0f, 0.03f) << "1.5 units per second sideways";
    Step(2);
    const Vector3 rested = Position();
    Step(10);
    EXPECT_EQ(Position(), rested) << "the fall has ended where its last step left the runner";
}

// Two obstacles in reach in one frame: the run ends once and the crash effects play twice. The explosion
// held goes back to the pool before the second is taken, so one explosion is out, not two, and the reset
// returns it. The second
// distance is measured after the first crash's throw has taken its first step.
TEST_F(PlayerControllerTest, TwoObstacleHitsInOneFrameEndTheRunOnceAndKeepThePoolWhole) {
    Counter crashes, ends;
    const Platform::Connection crashesConnection = runner->OnCrashing().Connect(&crashes, &Counter::Hit);
    const Platform::Connection endsConnection = GameManager::OnEndGame().Connect(&ends, &Counter::Hit);
    ASSERT_TRUE(Tile({0, -0.25f, 0}, true)->HasObstacle());
    ASSERT_TRUE(Tile({0, -0.4f, 0}, true)->HasObstacle());
    manager->StartGame();
    Step();
    EXPECT_EQ(crashes.count, 2);
    EXPECT_EQ(ends.count, 1);
    EXPECT_EQ(runner->ExplosionPool().Created(), 1u);
    EXPECT_EQ(runner->ExplosionPool().Available(), 0u);
    EXPECT_TRUE(runner->ExplosionInstance()->IsPlaying()) << "played again for the second hit";
    manager->ResetGame();
    EXPECT_EQ(runner->ExplosionInstance(), nullptr);
    EXPECT_EQ(runner->ExplosionPool().Available(), 1u);
}

TEST_F(PlayerControllerTest, AResetPutsTheRunnerBackForTheNextRun) {
    runner->GetTransform().SetLocalScale(Vector3(1.0f));
    manager->StartGame();
    Left();
    Step(3);
    Tile({0, -0.25f, 0.5f}, true);
    Step(20);
    ASSERT_FALSE(runner->IsMoving());
    manager->ResetGame();
    EXPECT_EQ(Position(), Vector3(0.0f));
    EXPECT_NEAR(Platform::Math::Angle(runner->GetTransform().GetRotation(), Platform::Quaternion(1, 0, 0, 0)), 0.0f, 1e-3f);
    EXPECT_EQ(runner->CurrentLane(), 0);
    Step(30);
    EXPECT_EQ(Position(), Vector3(0.0f)) << "the fall was stopped";
}

// The shop turn: one second from the current world yaw; closing mid-turn starts from the yaw reached.
TEST_F(PlayerControllerTest, ClosingTheShopMidTurnTurnsBackFromTheYawReachedInAFullSecond) {
    runner->OnPanelShopOpen();
    Step(29);
    EXPECT_NEAR(Yaw(), 45.0f, 1e-2f);
    runner->OnPanelShopClose();
    EXPECT_NEAR(Yaw(), 45.0f * 59.0f / 60.0f, 1e-2f);
    Step(58);
    EXPECT_GT(Yaw(), 0.1f);
    Step(1);
    EXPECT_NEAR(Yaw(), 0.0f, 1e-4f);
    runner->OnPanelShopOpen();
    Step(60);
    EXPECT_NEAR(Yaw(), 90.0f, 1e-3f);
}

TEST_F(PlayerControllerTest, TheParabolicThrowPeaksAtHalfAndGoesNegativeBeyondOne) {
    EXPECT_EQ(PlayerController::GetParabolicThrowY(0.0f), 0.0f);
    EXPECT_EQ(PlayerController::GetParabolicThrowY(0.5f), 1.0f);
    EXPECT_EQ(PlayerController::GetParabolicThrowY(1.0f), 0.0f);
    EXPECT_EQ(PlayerController::GetParabolicThrowY(2.0f), -8.0f);
}

} // namespace
