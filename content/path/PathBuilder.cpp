/*
 * Registers the path's templates in the catalog and creates the scene objects that use them: three
 * pools, then the generator. One piece count, worked out first, sets both the pool sizes and the
 * generator's ring, so the two agree. The generator's object is handed on through the context.
 */
#include "content/path/PathBuilder.h"

#include "content/path/LaneTileTemplates.h"
#include "content/path/ObstacleTemplates.h"
#include "content/path/PathSkies.h"
#include "content/path/SidePropTemplates.h"
#include "content/path/StarTemplate.h"
#include "content/scenes/MainSceneContext.h"
#include "game/config/Game.h"
#include "game/path/ObstaclePool.h"
#include "game/path/PathGenerator.h"
#include "game/path/SidePropsPool.h"
#include "game/path/StarPool.h"
#include "platform/math/AnimationCurve.h"
#include "platform/scene/GameObject.h"

namespace Skarn::Content {

void PathBuilder::Register(Velk::Games::Skarn::ContentCatalog& catalog) {
    LaneTileTemplates::Register(catalog);
    ObstacleTemplates::Register(catalog);
    SidePropTemplates::Register(catalog);
    PathSkies::Register(catalog);
}

void PathBuilder::Build(MainSceneContext& context) {
    using namespace Velk::Games::Skarn;
    // The pools make up front the most objects of each kind this ring can carry at once, so no run grows
    // them, whatever the ring's size or the seed.
    const int ringPieces = Game::Path().RingPieces > 0 ? Game::Path().RingPieces : NumPaths;
    // Must get the same count as _numPaths below; a smaller one would leave the pools short for
    // the ring. Zero or a negative setting has already become 48 here.
    const PathGenerator::PoolSizes sizes = PathGenerator::MostInUse(ringPieces);
    auto* obstacles = Platform::GameObject::Create("ObstaclePool")->AddComponent<ObstaclePool>();
    obstacles->_prewarmCounts = sizes.Obstacles;
    auto* stars = Platform::GameObject::Create("StarPool")->AddComponent<StarPool>();
    // The star prefab is handed straight to its pool, while Register enters the other templates in
    // the catalog.
    stars->_starPrefab = StarTemplate::Make();
    stars->_prewarmCount = sizes.Stars;
    auto* sideProps = Platform::GameObject::Create("SidePropsPool")->AddComponent<SidePropsPool>();
    sideProps->_prewarmCounts = sizes.SideProps;

    Platform::GameObject* path = Platform::GameObject::Create("PathGenerator");
    auto* generator = path->AddComponent<PathGenerator>();
    generator->_pathElementWidth = 1.0f;  // the runner's lane spacing
    // The radius stays at 40 whatever the count, so more pieces make a longer arc: 60 would span
    // about 86 degrees.
    generator->_numPaths = ringPieces;
    generator->_radius = Radius;
    // Runs from 0 to 1 on both axes; the length in seconds is set separately below.
    generator->_accelerationCurve = Platform::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    generator->_accelerationDuration = AccelerationDuration;
    context.path = path;
}

} // namespace Skarn::Content
