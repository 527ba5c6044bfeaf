/*
 * Turns progress along the path into obstacle difficulty. Update picks a schedule row and stores
 * its lane-change range and probability; the two random queries draw from those stored values, so
 * they follow the schedule only as far as Update is kept called.
 */
#include "game/path/PathGenerator.h"
#include "platform/core/Random.h"

namespace Velk::Games::Skarn {
namespace {
// The difficulty schedule over one lap of 1000 pieces: rows apply from their first progress value on.
struct ScheduleRow {
    int from;
    int minLaneChange;
    int maxLaneChange;
    float obstacleProb;
};
// Rows must start at 0 and stay in ascending order, because Update keeps the last one that fits.
constexpr ScheduleRow kSchedule[] = {
    {0, 10, 10, 0.7f},  {10, 3, 7, 0.1f},  {50, 5, 7, 0.3f},  {100, 2, 8, 0.6f}, {200, 3, 5, 0.5f},
    {300, 3, 4, 0.7f},  {400, 3, 6, 0.2f}, {500, 6, 8, 0.4f}, {600, 4, 4, 0.5f}, {700, 3, 5, 0.5f},
    {800, 5, 5, 0.7f},  {900, 2, 2, 0.9f}, {950, 5, 5, 0.1f},
};
} // namespace

void PathGenerator::ObstaclePlacement::Update(int totalProgress) {
    // Wraps negative progress into 0 to 999 as well: 1250 gives 250 and the row from 200, -50
    // gives 950.
    const int p = ((totalProgress % 1000) + 1000) % 1000;
    const ScheduleRow* row = &kSchedule[0];
    for (const ScheduleRow& candidate : kSchedule) {
        if (candidate.from <= p) row = &candidate;
    }
    Setup(row->minLaneChange, row->maxLaneChange, row->obstacleProb);
}

int PathGenerator::ObstaclePlacement::GetNextFreeLaneChange() const {
    return Platform::Random::Range(MinLaneChange, MaxLaneChange + 1);
}

bool PathGenerator::ObstaclePlacement::ShouldPlaceObstacle() const {
    return Platform::Random::Range(0.0f, 1.0f) < ObstacleProb;
}

void PathGenerator::ObstaclePlacement::Setup(int minLaneChange, int maxLaneChange, float obstacleProb) {
    MinLaneChange = minLaneChange;
    MaxLaneChange = maxLaneChange;
    ObstacleProb = obstacleProb;
}

} // namespace Velk::Games::Skarn
