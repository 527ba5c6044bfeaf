/*
 * These tests check how the path generator lays out its pieces around a centre, turns them and
 * moves passed pieces to the far end. A test builds a ring from a setup, starts, ends or resets a
 * run, steps frames and then reads angles, names and counters back. The piece list is kept in ring
 * order with the piece nearest the runner at the front, so recycling takes from the front and adds
 * at the back. Angles are compared through a wrapped difference, because readings jump at 360
 * degrees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "PathTestWorld.h"

namespace {

using namespace Velk::Games::Skarn;

// Signed difference b - a of two angles, in (-180, 180].
float AngleDelta(float a, float b) {
    // fmod leaves a value strictly between -360 and 360, so one correction is enough. From 350 to
    // 10 the difference is -340, which becomes 20; from 180 to 0 it is -180, which becomes 180.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

class PathGeneratorTest : public Testing::PathTestWorld {
protected:
    void SetUp() override {
        PathTestWorld::SetUp();
        subscriptions.push_back(PathGenerator::OnPathRotatedToEnd().Connect([this] {
            // The event is raised before the piece leaves the front of the list, so the front is
            // the piece being recycled. Read after the move, each name would be that of the
            // following piece.
            recycledNames.push_back(generator->PathPieces().front().Pivot->GetGameObject().GetName());
        }));
    }
    float Angle(std::size_t listIndex) const { return PathGenerator::AngleOf(generator->PathPieces()[listIndex]); }
    void ExpectEvenlySpaced() const {
        const float alpha = generator->AngleBetweenElements();
        // Only neighbours in the list are compared. The gap from the last piece back to the first
        // is whatever the circle has left over, so it is not checked.
        for (std::size_t i = 1; i < generator->PathPieces().size(); ++i) {
            ASSERT_NEAR(AngleDelta(Angle(i - 1), Angle(i)), alpha, 1e-3f) << "between list entries " << i - 1 << " and " << i;
        }
    }
    std::vector<std::string> recycledNames;
};

TEST_F(PathGeneratorTest, BuildsTheRingAroundItsCentreAndLaysItOutForTheMenu) {
    Testing::PathSetup s = DefaultSetup();
    s.numPaths = 12;
    s.radius = 8.0f;
    Build(s);
    // 0.5 / 8 is 0.0625, which gives about 7.15 degrees a piece; twelve pieces then cover about
    // 85.8 degrees, not the full circle.
    const float alpha = std::atan(0.5f / 8.0f) * 114.59156f;
    EXPECT_FLOAT_EQ(generator->AngleBetweenElements(), alpha);
    EXPECT_FLOAT_EQ(generator->AngleOffsetToEnd(), 12 * alpha);
    EXPECT_EQ(generator->PathPiecesPlaced(), 12);
    const Platform::Vector3 centre = generator->GetTransform().GetPosition();
    EXPECT_FLOAT_EQ(centre.y, 8.0f);

    ASSERT_EQ(generator->PathPieces().size(), 12u);
    for (std::size_t k = 0; k < 12; ++k) {
        const PathGenerator::PathPiece& piece = generator->PathPieces()[k];
        EXPECT_EQ(piece.Pivot->GetGameObject().GetName(), "PathPivot_" + std::to_string(k));
        EXPECT_EQ(piece.Pivot->GetParent(), &generator->GetTransform());
        EXPECT_NEAR(AngleDelta(0.0f, Angle(k)), static_cast<float>(k) * alpha, 1e-3f);
        ASSERT_EQ(piece.Tiles.size(), 3u);
        for (std::size_t lane = 0; lane < 3; ++lane) {
            const Platform::Transform& t = piece.Tiles[lane]->GetTransform();
            EXPECT_EQ(t.GetParent(), piece.Pivot);
            EXPECT_EQ(t.GetSiblingIndex(), lane);
            const Platform::Vector3 p = t.GetLocalPosition();
            EXPECT_FLOAT_EQ(p.x, 0.0f);
            // Lanes 0, 1 and 2 stand at z -1, 0 and 1, so lane 1 is the middle one.
            EXPECT_FLOAT_EQ(p.z, static_cast<float>(lane) - 1.0f);
            // Each tile lies at the radius or up to 0.2 deeper, never nearer to the centre.
            EXPECT_LE(p.y, -8.0f);
            EXPECT_GE(p.y, -8.2f);
        }
    }
    // The first piece hangs straight under the centre: at the runner's feet, down by its depth only.
    const Platform::Transform& under = generator->PathPieces()[0].Tiles[1]->GetTransform();
    EXPECT_NEAR(under.GetPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(under.GetPosition().y, 8.0f + under.GetLocalPosition().y, 1e-4f);
}

TEST_F(PathGeneratorTest, HaltedRingNeverTurnsNorRecycles) {
    Build(DefaultSetup());
    const float before = Angle(0);
    // Idle frames before the run and after its end cover both ways of being halted.
    Step(600);
    StartRun();
    Step(30);
    EndRun();
    const float halted = Angle(0);
    const auto recycled = recycledNames.size();
    Step(600);
    EXPECT_FLOAT_EQ(Angle(0), halted);
    EXPECT_EQ(recycledNames.size(), recycled);
    EXPECT_FLOAT_EQ(generator->CurrentRotationSpeed(), 0.0f);
    EXPECT_NE(before, halted);  // it did turn while the run lasted
}

TEST_F(PathGeneratorTest, PieceIsRecycledOnlyOnceItIsMoreThanFiveDegreesBehind) {
    Build(DefaultSetup());
    Platform::Transform& ring = generator->GetTransform();
    // Turns the ring so that the first piece reads `angle` or the nearest value above it.
    auto turnTo = [&](float angle) {
        // The angle read back from a rotation can fall slightly below the one that was set. The
        // loop climbs one float at a time until the reading reaches the wanted angle, and gives up
        // after 0.01 degrees; the assertions after the call catch that case.
        for (float set = angle; set < angle + 0.01f; set = std::nextafter(set, 360.0f)) {
            ring.SetLocalRotation(Platform::Math::Euler(0.0f, 0.0f, set));
            if (Angle(0) >= angle) break;
        }
    };
    struct Case {
        float angle;
        bool recycled;
    };
    // 5 is ahead of the runner and stays. 355 is exactly 5 degrees behind and still stays, and
    // 354.9 is 5.1 degrees behind and goes.
    for (const Case c : {Case{5.0f, false}, Case{355.0f, false}, Case{354.9f, true}}) {
        SCOPED_TRACE(c.angle);
        // The reset puts the front piece back at angle 0, so the angle given to the ring is also
        // the angle of that piece.
        ResetRun();
        recycledNames.clear();
        turnTo(c.angle);
        // The reading closest to the bound from above (a rotation cannot be read back as exactly 355).
        ASSERT_GE(Angle(0), c.angle);
        ASSERT_LT(Angle(0), c.angle + 1e-3f);
        // No run has been started, so the ring does not turn in this frame: recycling depends on a
        // piece's angle alone.
        Step();
        EXPECT_EQ(recycledNames.size(), c.recycled ? 1u : 0u);
    }
    // The recycled piece went to the far end, one step beyond the piece that was last.
    EXPECT_EQ(generator->PathPieces().back().Pivot->GetGameObject().GetName(), "PathPivot_0");
    ExpectEvenlySpaced();
}

TEST_F(PathGeneratorTest, LongFrameRecyclesSeveralPiecesInListOrderEachAnnouncedOnce) {
    Testing::PathSetup s = DefaultSetup();
    const float alpha = std::atan(0.5f / s.radius) * 114.59156f;
    // One 1/3-second frame turns the ring 3.5 steps past the 5-degree margin: pieces 0 to 3 have passed.
    s.heroSpeed = (5.0f + 3.5f * alpha) * 3.0f;
    Build(s);
    StartRun();
    Step(1, 1.0f / 3.0f);
    EXPECT_EQ(recycledNames, (std::vector<std::string>{"PathPivot_0", "PathPivot_1", "PathPivot_2", "PathPivot_3"}));
    EXPECT_EQ(generator->PathPieces().front().Pivot->GetGameObject().GetName(), "PathPivot_4");
    // The pieces laid by the reset count as placed, while PiecesRecycled counts the moved ones
    // only.
    EXPECT_EQ(generator->PathPiecesPlaced(), s.numPaths + 4);
    EXPECT_EQ(generator->PiecesRecycled(), 4);
    ExpectEvenlySpaced();
}

TEST_F(PathGeneratorTest, ResetAfterARunPutsTheFirstPieceOfTheListUnderTheRunnerKeepingEveryDepth) {
    Build(DefaultSetup());
    // Keyed by tile and not by list position, because the run changes the order of the list.
    std::map<const PathElement*, float> depth;
    for (const auto& piece : generator->PathPieces()) {
        for (const PathElement* tile : piece.Tiles) depth[tile] = tile->GetTransform().GetLocalPosition().y;
    }
    StartRun();
    Step(95);  // 30 degrees per second for a little over 1.5 s: not a whole number of laps of the list
    EndRun();
    ASSERT_GT(recycledNames.size(), 0u);
    // After whole laps PathPivot_0 would be in front again, and a reset that keeps the list order
    // would look the same as one that restores the first order.
    ASSERT_NE(recycledNames.size() % generator->PathPieces().size(), 0u);
    const std::string first = generator->PathPieces().front().Pivot->GetGameObject().GetName();
    ASSERT_NE(first, "PathPivot_0");

    ResetRun();
    EXPECT_EQ(generator->PathPieces().front().Pivot->GetGameObject().GetName(), first);
    EXPECT_NEAR(AngleDelta(0.0f, Angle(0)), 0.0f, 1e-4f);
    EXPECT_EQ(generator->PathPiecesPlaced(), static_cast<int>(generator->PathPieces().size()));
    EXPECT_EQ(generator->FreeLane(), 1);
    EXPECT_EQ(generator->CurrentAmbient(), 0);
    EXPECT_FLOAT_EQ(generator->CurrentRotationSpeed(), 0.0f);
    ExpectEvenlySpaced();
    for (const auto& piece : generator->PathPieces()) {
        for (const PathElement* tile : piece.Tiles) {
            EXPECT_FLOAT_EQ(tile->GetTransform().GetLocalPosition().y, depth.at(tile));
            EXPECT_EQ(tile->CurrentAmbient(), 0);
        }
    }
}

TEST_F(PathGeneratorTest, RunAcceleratesAlongTheCurveToTheChosenHerosSpeedAndEndsHalted) {
    Testing::PathSetup s = DefaultSetup();
    s.accelerationDuration = 1.0f;  // linear curve
    Build(s);
    CharacterShopDataDef fast;
    fast.Speed = 48.0f;
    game->charactersShopData.push_back(fast);
    // The setup's own hero has index 0, so the one just added has index 1.
    save->SetCurrentHero(1);

    StartRun();
    EXPECT_FLOAT_EQ(generator->CurrentRotationSpeed(), 0.0f);  // the curve's value at 0, at once
    float previous = 0.0f;
    // The acceleration takes 60 frames; the ten extra ones let it finish, so the last check can
    // ask for the exact speed.
    for (int frame = 1; frame <= 70; ++frame) {
        Step();
        const float speed = generator->CurrentRotationSpeed();
        EXPECT_GE(speed, previous);
        previous = speed;
        if (frame == 30) {
            // Frame 30 is half of the duration, so half of 48. One frame adds 0.8, which the
            // tolerance covers.
            EXPECT_NEAR(speed, 24.0f, 1.0f);
        }
    }
    EXPECT_FLOAT_EQ(generator->CurrentRotationSpeed(), 48.0f);

    // Ending during an acceleration stops it: the ring stays halted.
    StartRun();
    // Ten frames leave the acceleration unfinished, and the 120 after the end would be enough to
    // complete it if it were still going.
    Step(10);
    EndRun();
    Step(120);
    EXPECT_FLOAT_EQ(generator->CurrentRotationSpeed(), 0.0f);
}

TEST_F(PathGeneratorTest, WithoutAccelerationTheHerosSpeedAppliesAtOnce) {
    Build(DefaultSetup());
    StartRun();
    // Read before any frame has passed, so the start itself must set the speed.
    EXPECT_FLOAT_EQ(generator->CurrentRotationSpeed(), 30.0f);
    Step();
    EXPECT_FLOAT_EQ(generator->CurrentRotationSpeed(), 30.0f);
}

} // namespace
