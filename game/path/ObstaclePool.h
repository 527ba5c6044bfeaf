#pragma once
#include <vector>

#include "framework/patterns/Pool.h"
#include "framework/patterns/SingletonMonobehaviour.h"
#include "game/path/Obstacle.h"

namespace Velk::Games::Skarn {

// One pool per obstacle kind (in the order of Game::Obstacles). The kind of each obstacle handed out is
// drawn by the weights of an ambient. Pooled obstacles are children of this (inactive) object, so hidden.
class ObstaclePool : public Velk::DesignPatterns::SingletonMonobehaviour<ObstaclePool> {
public:
    // Per ambient, the sum of its obstacle weights; filled when the object is created.
    std::vector<float> MaxProbabilities;
    // Authored: how many obstacles of each kind to make when the pool is created (missing entries: none),
    // so that runs take them without growing the pool and the frame never allocates.
    std::vector<int> _prewarmCounts;

    void Awake() override;

    // Draws a kind by the ambient's weights (weight / total) and hands out an obstacle of that kind with
    // its PoolIndex set, or null when no kind is drawn (the draw hit the total exactly, or every weight
    // is zero). A kind of weight 0 is never drawn.
    Obstacle* GetObstacle(int ambient);
    // Takes the obstacle back into the pool of its own kind; it keeps its world pose and is hidden.
    void ReleaseObstacle(Obstacle* obstacle);

    // For checks: the pool of one kind.
    const Velk::DesignPatterns::Pool<Obstacle>& KindPool(int kind) const { return _obstaclesPools.at(static_cast<std::size_t>(kind)); }

private:
    void Prewarm();

    std::vector<Velk::DesignPatterns::Pool<Obstacle>> _obstaclesPools;
};

} // namespace Velk::Games::Skarn
