#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "PathTestWorld.h"

namespace {

using namespace Velk::Games::Skarn;

// One dressed piece as the generator left it.
struct Dressing {
    int progress = 0;
    int ambient = 0;
    int freeLane = 0;
    std::array<bool, 3> obstacle{};
    std::array<bool, 3> star{};
    std::array<int, 3> sideProp{};  // kind or -1
};

Dressing Capture(const PathGenerator& generator, const PathGenerator::PathPiece& piece, int progress) {
    Dressing d;
    d.progress = progress;
    d.ambient = generator.CurrentAmbient();
    d.freeLane = generator.FreeLane();
    for (std::size_t lane = 0; lane < 3; ++lane) {
        d.obstacle[lane] = piece.Tiles[lane]->HasObstacle();
        d.star[lane] = piece.Tiles[lane]->HasStar();
        d.sideProp[lane] = piece.Tiles[lane]->SidePropKind();
    }
    return d;
}

// A long seeded run through resets and all three ways of placing decorations: ambient 0 every third
// piece, ambient 1 never (negative separation), ambient 2 by chance.
class PathDressingTest : public Testing::PathTestWorld {
protected:
    static constexpr int kPieces = 100000;
    static constexpr int kPiecesBetweenResets = 4999;
    static constexpr int kRing = 10;  // no larger than 10, so a reset's dressings all keep lane 1 free

    void SetUp() override {
        PathTestWorld::SetUp();
        Testing::PathSetup s = DefaultSetup();
        s.numPaths = kRing;
        s.heroSpeed = 160.0f;  // 40 degrees per quarter-second frame: several pieces a frame
        Velk::Games::Skarn::SidePropsDef every3 = s.sideProps[0];
        every3.Separation = 3;
        every3.Probability = 0.0f;
        Velk::Games::Skarn::SidePropsDef never = every3;
        never.Separation = -2;
        never.Probability = 1.0f;
        Velk::Games::Skarn::SidePropsDef chance = every3;
        chance.Separation = 0;
        chance.Probability = 0.5f;
        s.sideProps = {every3, never, chance};
        s.ambients = {Ambient(0, {1, 2, 1}, 40, 0, {1, 0, 0, 1}), Ambient(1, {0, 1, 1}, 30, 1, {0, 1, 0, 1}),
                      Ambient(2, {3, 0, 1}, 50, 2, {0, 0, 1, 1})};
        Build(s);
        CaptureReset();
        // Raised before a piece is dressed: the piece at the back is the one dressed last.
        subscriptions.push_back(PathGenerator::OnPathRotatedToEnd().Connect([this] { CaptureLast(); }));
    }

    void CaptureLast() {
        const int progress = generator->PathPiecesPlaced() - 1;
        if (progress > dressings.back().progress) dressings.push_back(Capture(*generator, generator->PathPieces().back(), progress));
    }

    void CaptureReset() {
        for (int i = 0; i < kRing; ++i) dressings.push_back(Capture(*generator, generator->PathPieces()[static_cast<std::size_t>(i)], i));
    }

    void Run() {
        StartRun();
        int sinceReset = 0;
        while (dressings.size() < static_cast<std::size_t>(kPieces)) {
            const std::size_t before = dressings.size();
            Step(1, 0.25f);
            sinceReset += static_cast<int>(dressings.size() - before);
            if (sinceReset >= kPiecesBetweenResets) {
                CaptureLast();  // the last piece of the run, before the reset redresses the ring
                ResetRun();
                CaptureReset();
                StartRun();
                sinceReset = 0;
            }
        }
    }

    std::vector<Dressing> dressings;
};

TEST_F(PathDressingTest, LongSeededRunKeepsAFollowableFreeLaneAndTheDressingRules) {
    Run();
    int resets = 0;
    int previousFree = 1;
    int lastChange = -1;  // progress of the last free-lane change in this reset
    PathGenerator::ObstaclePlacement placement;
    long long ambient0Pieces = 0;
    // Per schedule row (by its first progress value): non-free tiles, and those given an obstacle.
    std::array<int, 1000> tiles{};
    std::array<int, 1000> obstacles{};

    for (const Dressing& d : dressings) {
        if (d.progress == 0) {
            ++resets;
            previousFree = 1;
            lastChange = -1;
        }
        SCOPED_TRACE(testing::Message() << "reset " << resets << ", progress " << d.progress);
        const auto free = static_cast<std::size_t>(d.freeLane);
        const auto old = static_cast<std::size_t>(previousFree);
        ASSERT_FALSE(d.obstacle[free]);
        ASSERT_FALSE(d.obstacle[old]);
        ASSERT_LE(std::abs(d.freeLane - previousFree), 1);
        for (std::size_t lane = 0; lane < 3; ++lane) {
            ASSERT_FALSE(d.obstacle[lane] && d.star[lane]);
            if (d.progress == 0) {
                ASSERT_FALSE(d.obstacle[lane]);
            }
            if (d.progress < 2) {
                ASSERT_FALSE(d.star[lane]);
            }
        }

        if (d.freeLane != previousFree) {
            ASSERT_TRUE(d.freeLane == 1 || previousFree == 1);
            if (lastChange < 0) {
                ASSERT_EQ(d.progress, 10);  // the first change after a reset
            } else {
                placement.Update(lastChange);
                ASSERT_GE(d.progress - lastChange, placement.MinLaneChange);
                ASSERT_LE(d.progress - lastChange, placement.MaxLaneChange);
            }
            lastChange = d.progress;
        } else if (lastChange >= 0) {
            // A change is due no later than the longest wait of the row in force at the last change.
            placement.Update(lastChange);
            ASSERT_LT(d.progress - lastChange, placement.MaxLaneChange);
        } else {
            ASSERT_LT(d.progress, 10);
        }

        // Decorations stand only on the edge lanes.
        ASSERT_EQ(d.sideProp[1], -1);
        const bool left = d.sideProp[0] != -1;
        const bool right = d.sideProp[2] != -1;
        if (d.ambient == 0) {
            const bool due = ambient0Pieces % 3 == 0;
            ASSERT_EQ(left, due);
            ASSERT_EQ(right, due);
            ++ambient0Pieces;
        } else if (d.ambient == 1) {
            ASSERT_FALSE(left || right);
        }

        if (d.progress >= 1) {
            const int row = d.progress % 1000;
            for (std::size_t lane = 0; lane < 3; ++lane) {
                if (lane == free || lane == old) continue;
                ++tiles[static_cast<std::size_t>(row)];
                obstacles[static_cast<std::size_t>(row)] += d.obstacle[lane] ? 1 : 0;
            }
        }
        previousFree = d.freeLane;
    }
    EXPECT_GE(resets, 20);

    // Obstacles fall on the non-free tiles at the schedule's rate, row by row.
    const int rowStarts[] = {0, 10, 50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 950, 1000};
    for (std::size_t r = 0; r + 1 < std::size(rowStarts); ++r) {
        int n = 0;
        int hits = 0;
        for (int p = rowStarts[r]; p < rowStarts[r + 1]; ++p) {
            n += tiles[static_cast<std::size_t>(p)];
            hits += obstacles[static_cast<std::size_t>(p)];
        }
        placement.Update(rowStarts[r]);
        ASSERT_GT(n, 300) << "row " << rowStarts[r];
        EXPECT_NEAR(hits / static_cast<double>(n), placement.ObstacleProb, 0.06) << "row " << rowStarts[r];
    }

    // Each pool grew only to the most of its kind ever out at once, which stays within what a ring can
    // carry (two obstacles a piece), and every obstacle out of a pool is on a tile.
    std::size_t onTiles[3] = {0, 0, 0};
    for (const auto& piece : generator->PathPieces()) {
        for (const PathElement* tile : piece.Tiles) {
            if (tile->HasObstacle()) ++onTiles[tile->GetObstacle()->PoolIndex];
        }
    }
    for (int k = 0; k < 3; ++k) {
        const auto& pool = obstaclePool->KindPool(k);
        const auto& inUse = obstaclesInUse[static_cast<std::size_t>(k)];
        EXPECT_EQ(pool.Created(), static_cast<std::size_t>(inUse[1])) << "kind " << k;
        EXPECT_LE(pool.Created(), 2u * kRing) << "kind " << k;
        EXPECT_EQ(pool.Created() - pool.Available(), onTiles[k]) << "kind " << k;
        EXPECT_EQ(static_cast<std::size_t>(inUse[0]), onTiles[k]) << "kind " << k;
    }
    EXPECT_LE(starPool->Stars().Created(), 3u * kRing);
}

} // namespace
