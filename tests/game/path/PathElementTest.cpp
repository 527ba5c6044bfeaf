/*
 * Checks one tile on its own, with no ring around it: what it shows for an ambient, and how it
 * takes on and gives up obstacles, stars and side decorations. Each test calls BuildWith first,
 * which builds a world without a generator and makes the tile; until then the tile pointer is
 * null. The tests then add and remove pieces directly on the tile and read back its state, the
 * pose of what it carries and the pool counts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PathTestWorld.h"
#include "platform/core/Random.h"
#include "platform/math/Math.h"

namespace {

using namespace Velk::Games::Skarn;

class PathElementTest : public Testing::PathTestWorld {
protected:
    void BuildWith(std::vector<std::vector<int>> rotations) {
        Testing::PathSetup s = DefaultSetup();
        // With no generator in the world, the tile carries only what the test itself puts on it.
        s.withGenerator = false;
        s.randomRotations = std::move(rotations);
        Build(s);
        tile = Platform::Instantiate(game->path.Prefabs[2]);
    }
    PathElement* tile = nullptr;
};

TEST_F(PathElementTest, ShowsOnlyTheModuleOfItsAmbient) {
    BuildWith({});
    EXPECT_EQ(ActiveModule(*tile), 0);  // ambient 0 when created
    tile->SetCurrentAmbient(1);
    EXPECT_EQ(ActiveModule(*tile), 1);
    EXPECT_EQ(tile->CurrentAmbient(), 1);
}

TEST_F(PathElementTest, AddingWhatTheTileAlreadyCarriesDrawsNothingAndRemovingFromAnEmptyTileIsHarmless) {
    BuildWith({});
    tile->RemoveObstacle();
    tile->RemoveStar();
    tile->RemoveSideProp();
    EXPECT_FALSE(tile->HasObstacle() || tile->HasStar() || tile->HasSideProp());

    tile->AddObstacle();
    tile->AddStar();
    tile->AddSideProp(1.0f, 0.0f);
    Obstacle* obstacle = tile->GetObstacle();
    Platform::GameObject* star = tile->GetStar();
    Platform::GameObject* prop = tile->GetSideProp();
    // Read after the first round of adds, whose draws are expected. An equal count later shows
    // that the repeated adds used no random numbers, so a redundant call cannot shift the sequence
    // of a seeded run.
    const auto draws = Platform::Random::DrawCount();
    tile->AddObstacle();
    tile->AddStar();
    tile->AddSideProp(-1.0f, 180.0f);
    EXPECT_EQ(Platform::Random::DrawCount(), draws);
    EXPECT_EQ(tile->GetObstacle(), obstacle);
    EXPECT_EQ(tile->GetStar(), star);
    EXPECT_EQ(tile->GetSideProp(), prop);
    // The first star is still on the tile, so taking a second from the pool would have forced the
    // pool to make another object.
    EXPECT_EQ(starPool->Stars().Created(), 1u);

    tile->RemoveObstacle();
    tile->RemoveStar();
    tile->RemoveSideProp();
    EXPECT_FALSE(tile->HasObstacle() || tile->HasStar() || tile->HasSideProp());
    EXPECT_FALSE(star->IsActiveInHierarchy());
}

TEST_F(PathElementTest, ObstacleSitsOnTheTileTurnedByOneOfItsKindsRandomRotations) {
    // Every kind of ambient 0 has weight 1; kind 0 has no rotations, kind 1 one, kind 2 two.
    BuildWith({{}, {90}, {0, 180}});
    // Away from the origin, local and world positions differ, so an obstacle that kept its world
    // position when attached would fail the zero-length check below.
    tile->GetTransform().SetPosition({2.0f, -1.0f, 1.0f});
    bool seen[3] = {false, false, false};
    // With three equally likely kinds, the chance that 60 draws miss one of them is about 3 *
    // (2/3)^60, far below one in a billion.
    for (int i = 0; i < 60; ++i) {
        tile->AddObstacle();
        Obstacle* o = tile->GetObstacle();
        ASSERT_NE(o, nullptr);
        seen[o->PoolIndex] = true;
        const Platform::Vector3 local = o->GetTransform().GetLocalPosition();
        EXPECT_FLOAT_EQ(glm::length(local), 0.0f);
        const float yaw = o->GetTransform().GetLocalEulerAngles().y;
        const Platform::Quaternion q = o->GetTransform().GetLocalRotation();
        switch (o->PoolIndex) {
            case 0: EXPECT_LT(Platform::Math::Angle(q, Platform::Quaternion(1, 0, 0, 0)), 0.01f); break;
            case 1: EXPECT_NEAR(yaw, 90.0f, 0.01f); break;
            default: EXPECT_TRUE(std::abs(yaw) < 0.01f || std::abs(yaw - 180.0f) < 0.01f) << yaw; break;
        }
        // Whatever rotation it had in the pool, it never keeps it.
        o->GetTransform().SetLocalRotation(Platform::Math::Euler(10.0f, 20.0f, 30.0f));
        // The tile must be empty before the next pass, because AddObstacle on an occupied tile
        // keeps the old obstacle and draws nothing.
        tile->RemoveObstacle();
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(PathElementTest, SideDecorationStandsOutsideTheTileWithinItsKindsRanges) {
    BuildWith({});
    const SidePropsDef& d = game->sideProps[0];
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < 40; ++i) {
            tile->AddSideProp(side, side < 0 ? 180.0f : 0.0f);
            const Platform::Transform& t = tile->GetSideProp()->GetTransform();
            const Platform::Vector3 p = t.GetLocalPosition();
            EXPECT_FLOAT_EQ(p.x, 0.0f);
            EXPECT_GE(p.y, d.PosYRange.x);
            EXPECT_LE(p.y, d.PosYRange.y);
            // Multiplying by the side folds both edges onto positive distances: z = -1.4 on side
            // -1 becomes 1.4, so one pair of bounds serves both.
            EXPECT_GE(p.z * side, 1.0f);
            EXPECT_LE(p.z * side, d.MaxX);
            const Platform::Vector3 scale = t.GetLocalScale();
            EXPECT_GE(scale.x, d.ScaleRange.x);
            EXPECT_LE(scale.x, d.ScaleRange.y);
            // Exact equality is intended: one drawn value must scale all three axes, and separate
            // draws would almost surely differ.
            EXPECT_EQ(scale.x, scale.y);
            EXPECT_EQ(scale.x, scale.z);
            EXPECT_NEAR(t.GetLocalEulerAngles().y, side < 0 ? 180.0f : 0.0f, 0.01f);
            EXPECT_TRUE(t.GetGameObject().IsActiveInHierarchy());
            tile->RemoveSideProp();
        }
    }
}

} // namespace
