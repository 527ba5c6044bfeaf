/*
 * Hands out obstacles by weighted chance and takes them back into one pool per kind. Awake builds
 * the pools and each ambient's weight total from the game's definitions, which must be there by
 * then; GetObstacle draws against that total, and the kind it stamps on the obstacle steers
 * ReleaseObstacle.
 */
#include "game/path/ObstaclePool.h"

#include <algorithm>

#include "game/config/Game.h"
#include "platform/core/Random.h"

namespace Velk::Games::Skarn {

void ObstaclePool::Awake() {
    SingletonMonobehaviour<ObstaclePool>::Awake();
    const auto& obstacles = Game::Obstacles();
    _obstaclesPools.reserve(obstacles.size());
    for (const ObstacleDef& def : obstacles) _obstaclesPools.emplace_back(def.Prefab);
    const auto& ambients = Game::Ambients();
    MaxProbabilities.reserve(ambients.size());
    for (const AmbientDef& ambient : ambients) {
        MaxProbabilities.push_back(0.0f);
        for (float weight : ambient.ObstaclesProbabilities) MaxProbabilities.back() += weight;
    }
    Prewarm();
    GetGameObject().SetActive(false);
}

void ObstaclePool::Prewarm() {
    // The whole batch is taken before any goes back; releasing one at a time could let Get hand
    // out the same obstacle again.
    std::vector<Obstacle*> made;
    for (std::size_t kind = 0; kind < _obstaclesPools.size() && kind < _prewarmCounts.size(); ++kind) {
        made.clear();
        for (int i = 0; i < _prewarmCounts[kind]; ++i) {
            made.push_back(_obstaclesPools[kind].Get());
            made.back()->PoolIndex = static_cast<int>(kind);
        }
        for (Obstacle* obstacle : made) ReleaseObstacle(obstacle);
    }
}

Obstacle* ObstaclePool::GetObstacle(int ambient) {
    const auto a = static_cast<std::size_t>(ambient);
    // Weights need not add up to 1. With weights 1 and 3 the total is 4; a draw of 2.5 passes the
    // first sum, 1, and falls below the second, 4, so kind 1 is chosen.
    const float r = Platform::Random::Range(0.0f, MaxProbabilities.at(a));
    const std::vector<float>& weights = Game::Ambients()[a].ObstaclesProbabilities;
    // Kinds without a weight count as weight 0 (the loader requires one weight per kind).
    const std::size_t kinds = std::min(Game::Obstacles().size(), weights.size());
    float sum = 0.0f;
    for (std::size_t i = 0; i < kinds; ++i) {
        sum += weights[i];
        if (r < sum) {
            Obstacle* obstacle = _obstaclesPools[i].Get();
            obstacle->PoolIndex = static_cast<int>(i);
            return obstacle;
        }
    }
    // Reached when no running sum exceeds the draw, as with weights that are all 0; callers must
    // handle null.
    return nullptr;
}

void ObstaclePool::ReleaseObstacle(Obstacle* obstacle) {
    obstacle->GetTransform().SetParent(&GetTransform(), true);
    _obstaclesPools.at(static_cast<std::size_t>(obstacle->PoolIndex)).Release(obstacle);
}

} // namespace Velk::Games::Skarn
