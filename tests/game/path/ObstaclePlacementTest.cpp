/*
 * Checks the table that sets how often lanes change and how likely obstacles are as the run
 * progresses. Update picks the row for a progress value, and GetNextFreeLaneChange then draws a
 * wait within that row's bounds.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/path/PathGenerator.h"
#include "platform/core/Random.h"

namespace {

using Placement = Velk::Games::Skarn::PathGenerator::ObstaclePlacement;

struct Row {
    int progress;
    int minLaneChange;
    int maxLaneChange;
    float obstacleProb;
};

TEST(ObstaclePlacementTest, ScheduleRowsByProgressAndRepeatsEveryThousandPieces) {
    // Lists both ends of each band, so a boundary off by one shows: 949 still gives 0.9, 950
    // already 0.1. Past 1000 the remainder counts, so 7950 reads as 950.
    const Row rows[] = {
        {0, 10, 10, 0.7f},   {9, 10, 10, 0.7f},   {10, 3, 7, 0.1f},    {49, 3, 7, 0.1f},    {50, 5, 7, 0.3f},
        {99, 5, 7, 0.3f},    {100, 2, 8, 0.6f},   {199, 2, 8, 0.6f},   {200, 3, 5, 0.5f},   {299, 3, 5, 0.5f},
        {300, 3, 4, 0.7f},   {399, 3, 4, 0.7f},   {400, 3, 6, 0.2f},   {499, 3, 6, 0.2f},   {500, 6, 8, 0.4f},
        {599, 6, 8, 0.4f},   {600, 4, 4, 0.5f},   {699, 4, 4, 0.5f},   {700, 3, 5, 0.5f},   {799, 3, 5, 0.5f},
        {800, 5, 5, 0.7f},   {899, 5, 5, 0.7f},   {900, 2, 2, 0.9f},   {949, 2, 2, 0.9f},   {950, 5, 5, 0.1f},
        {999, 5, 5, 0.1f},   {1000, 10, 10, 0.7f}, {1005, 10, 10, 0.7f}, {1009, 10, 10, 0.7f}, {1010, 3, 7, 0.1f},
        {1949, 2, 2, 0.9f},  {7950, 5, 5, 0.1f},
    };
    // Shared by all rows, so each Update must replace what the previous one set.
    Placement placement;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.progress);
        placement.Update(row.progress);
        EXPECT_EQ(placement.MinLaneChange, row.minLaneChange);
        EXPECT_EQ(placement.MaxLaneChange, row.maxLaneChange);
        EXPECT_FLOAT_EQ(placement.ObstacleProb, row.obstacleProb);
    }
}

TEST(ObstaclePlacementTest, NextFreeLaneChangeCoversBothBoundsAndFixedRowsAlwaysWaitTheSame) {
    Platform::Random::InitState(99);
    Placement placement;
    placement.Update(150);  // 2 to 8
    // Both start outside 2 to 8, so the first draw replaces them.
    int lowest = 100;
    int highest = -100;
    for (int i = 0; i < 2000; ++i) {
        const int n = placement.GetNextFreeLaneChange();
        lowest = std::min(lowest, n);
        highest = std::max(highest, n);
    }
    EXPECT_EQ(lowest, 2);
    EXPECT_EQ(highest, 8);

    // 1003 counts as 3, where both bounds are 10.
    placement.Update(1003);  // the first row again: always exactly 10
    for (int i = 0; i < 50; ++i) EXPECT_EQ(placement.GetNextFreeLaneChange(), 10);
}

} // namespace
