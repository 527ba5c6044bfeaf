/*
 * Checks the pools that lend out obstacles, stars and side decorations, both directly and through
 * a tile. The fixture builds a world without a generator and adds a third ambient whose obstacle
 * weights are all zero. Most checks rest on two counts: Created is how many objects a pool has
 * ever made, and Available is how many lie in it now, so the difference is what is out. An
 * obstacle carries the index of its kind, which decides the pool it goes back to.
 */
#include <gtest/gtest.h>

#include <array>

#include "PathTestWorld.h"

namespace {

using namespace Velk::Games::Skarn;

class PathPoolsTest : public Testing::PathTestWorld {
protected:
    void SetUp() override {
        PathTestWorld::SetUp();
        Build(PoolSetup());
    }
    static Testing::PathSetup PoolSetup() {
        Testing::PathSetup s = DefaultSetup();
        s.withGenerator = false;
        s.ambients.push_back(Ambient(2, {0.0f, 0.0f, 0.0f}, 10, 0, {0, 1, 0, 1}));
        return s;
    }
};

TEST_F(PathPoolsTest, KindsAreDrawnByWeightAndComeBackToTheirOwnPool) {
    // Ambient 1 weighs the three kinds 1 : 0 : 3.
    ASSERT_EQ(obstaclePool->MaxProbabilities.size(), 3u);
    // Each entry is the sum of an ambient's weights: 1 + 1 + 1 = 3, 1 + 0 + 3 = 4, and 0 for the
    // ambient added by the fixture.
    EXPECT_FLOAT_EQ(obstaclePool->MaxProbabilities[0], 3.0f);
    EXPECT_FLOAT_EQ(obstaclePool->MaxProbabilities[1], 4.0f);
    EXPECT_FLOAT_EQ(obstaclePool->MaxProbabilities[2], 0.0f);

    std::array<int, 3> counts{};
    const int draws = 8000;
    for (int i = 0; i < draws; ++i) {
        Obstacle* o = obstaclePool->GetObstacle(1);
        ASSERT_NE(o, nullptr);
        ++counts[static_cast<std::size_t>(o->PoolIndex)];
        // The kind drawn is the kind handed out: only that kind's pool is used.
        ASSERT_EQ(o->GetGameObject().GetName(), "Obstacle_" + std::to_string(o->PoolIndex));
        // Returned before the next draw, so at most one obstacle is out at a time and one object
        // per kind is enough.
        obstaclePool->ReleaseObstacle(o);
    }
    EXPECT_EQ(counts[1], 0);
    // Weight 1 of 4 gives 0.25. Over 8000 draws the standard deviation is about 0.005, so the
    // tolerance is some four deviations wide.
    EXPECT_NEAR(counts[0] / static_cast<double>(draws), 0.25, 0.02);
    EXPECT_NEAR(counts[2] / static_cast<double>(draws), 0.75, 0.02);
    // Each pool made one obstacle and took it back every time.
    EXPECT_EQ(obstaclePool->KindPool(0).Created(), 1u);
    // Pools make objects on demand, so a kind that is never drawn leaves its pool empty.
    EXPECT_EQ(obstaclePool->KindPool(1).Created(), 0u);
    EXPECT_EQ(obstaclePool->KindPool(2).Created(), 1u);
    EXPECT_EQ(obstaclePool->KindPool(0).Available(), 1u);
    EXPECT_EQ(obstaclePool->KindPool(2).Available(), 1u);
}

TEST_F(PathPoolsTest, AmbientWithOnlyZeroWeightsHandsOutNothingAndTheTileStaysEmpty) {
    // A null obstacle is a normal result when the weights sum to zero, and whoever asks for one
    // has to cope with it, as AddObstacle does below.
    EXPECT_EQ(obstaclePool->GetObstacle(2), nullptr);
    PathElement* tile = Platform::Instantiate(game->path.Prefabs[1]);
    tile->SetCurrentAmbient(2);
    tile->AddObstacle();
    EXPECT_FALSE(tile->HasObstacle());
}

TEST_F(PathPoolsTest, ReleasedObjectsAreHiddenAtOnceKeepTheirPoseAndComeBackLastInFirstOut) {
    Platform::GameObject* holder = Make("Holder");
    holder->GetTransform().SetPosition({3.0f, 4.0f, 5.0f});
    Platform::GameObject* a = starPool->GetStar();
    Platform::GameObject* b = starPool->GetStar();
    ASSERT_NE(a, b);
    // Passing false keeps the local pose, so the star moves to the holder's place at (3, 4, 5).
    a->GetTransform().SetParent(&holder->GetTransform(), false);
    b->GetTransform().SetParent(&holder->GetTransform(), false);
    EXPECT_TRUE(b->IsActiveInHierarchy());

    starPool->ReleaseStar(a);
    starPool->ReleaseStar(b);
    EXPECT_FALSE(b->IsActiveInHierarchy());
    // Release moves the star out of sight without moving it in the world, so it still reads the
    // holder's position.
    const Platform::Vector3 p = b->GetTransform().GetPosition();
    EXPECT_FLOAT_EQ(p.x, 3.0f);
    EXPECT_FLOAT_EQ(p.y, 4.0f);
    EXPECT_FLOAT_EQ(p.z, 5.0f);

    // The star released last comes out first, and both are reused, so the count of stars made
    // stays at two.
    EXPECT_EQ(starPool->GetStar(), b);
    EXPECT_EQ(starPool->GetStar(), a);
    EXPECT_EQ(starPool->Stars().Created(), 2u);
}

TEST_F(PathPoolsTest, ObstacleAndDecorationGoBackToThePoolOfTheirKindWhateverTheTileShowsNow) {
    PathElement* tile = Platform::Instantiate(game->path.Prefabs[0]);
    tile->SetCurrentAmbient(1);  // weights 1 : 0 : 3, decoration kind 1
    tile->AddObstacle();
    tile->AddSideProp(-1.0f, 180.0f);
    ASSERT_TRUE(tile->HasObstacle());
    ASSERT_TRUE(tile->HasSideProp());
    // Either 0 or 2 by the weights. It is read now because the tile no longer gives access to the
    // obstacle after removal.
    const int kind = tile->GetObstacle()->PoolIndex;

    // Switching to ambient 0 (decoration kind 0) hands the decoration back to kind 1 at once.
    tile->SetCurrentAmbient(0);
    EXPECT_FALSE(tile->HasSideProp());
    EXPECT_EQ(sidePropsPool->KindPool(1).Available(), 1u);
    EXPECT_EQ(sidePropsPool->KindPool(0).Available(), 0u);

    // The obstacle stays until the tile is dressed again, then goes back to its own kind's pool.
    EXPECT_TRUE(tile->HasObstacle());
    tile->RemoveObstacle();
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(obstaclePool->KindPool(k).Available(), k == kind ? 1u : 0u) << "kind " << k;
    }
}

TEST_F(PathPoolsTest, PrewarmedPoolsHoldTheirObjectsHiddenAndHandThemOutBeforeMakingMore) {
    // The fixture has already built a world without prewarming, so it is torn down first. Only the
    // base SetUp is called, since the fixture's own would build that world again.
    TearDown();
    PathTestWorld::SetUp();
    Testing::PathSetup s = PoolSetup();
    s.obstaclePrewarm = {2, 0, 3};
    s.starPrewarm = 4;
    s.sidePropPrewarm = {1};  // kind 1 has no entry: none made
    Build(s);
    const std::size_t expected[] = {2, 0, 3};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(obstaclePool->KindPool(k).Created(), expected[k]) << "kind " << k;
        EXPECT_EQ(obstaclePool->KindPool(k).Available(), expected[k]) << "kind " << k;
    }
    EXPECT_EQ(starPool->Stars().Available(), 4u);
    EXPECT_EQ(sidePropsPool->KindPool(0).Available(), 1u);
    EXPECT_EQ(sidePropsPool->KindPool(1).Created(), 0u);

    Platform::GameObject* star = starPool->GetStar();
    EXPECT_FALSE(star->IsActiveInHierarchy());  // still under the hidden pool until a tile takes it
    EXPECT_EQ(starPool->Stars().Created(), 4u);
    Obstacle* o = obstaclePool->GetObstacle(1);  // kinds 0 and 2 only
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetGameObject().GetName(), "Obstacle_" + std::to_string(o->PoolIndex));
    // An unchanged count shows that the obstacle came from the prewarmed stock; the kind with an
    // empty pool has weight 0 here and cannot be drawn.
    EXPECT_EQ(obstaclePool->KindPool(o->PoolIndex).Created(), expected[o->PoolIndex]);
}

} // namespace
