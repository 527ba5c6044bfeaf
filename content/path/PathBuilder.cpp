#include "content/path/PathBuilder.h"

#include "content/path/LaneTileTemplates.h"
#include "content/path/ObstacleTemplates.h"
#include "content/path/PathSkies.h"
#include "content/path/SidePropTemplates.h"
#include "content/path/StarTemplate.h"
#include "content/scenes/MainSceneContext.h"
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
    // The pools make up front about 1.2 times the most objects of each kind that were ever in use at once
    // in 300 000 pieces of seeded runs with this content and ring (obstacles up to 37 a kind, stars 32,
    // decorations 71 trees, 65 rocks, 30 lamps, 52 cacti), so a run never grows them.
    auto* obstacles = Platform::GameObject::Create("ObstaclePool")->AddComponent<ObstaclePool>();
    obstacles->_prewarmCounts = {44, 44, 36, 44};
    auto* stars = Platform::GameObject::Create("StarPool")->AddComponent<StarPool>();
    stars->_starPrefab = StarTemplate::Make();
    stars->_prewarmCount = 40;
    auto* sideProps = Platform::GameObject::Create("SidePropsPool")->AddComponent<SidePropsPool>();
    sideProps->_prewarmCounts = {84, 78, 36, 64};

    Platform::GameObject* path = Platform::GameObject::Create("PathGenerator");
    auto* generator = path->AddComponent<PathGenerator>();
    generator->_pathElementWidth = 1.0f;  // the runner's lane spacing
    generator->_numPaths = NumPaths;
    generator->_radius = Radius;
    generator->_accelerationCurve = Platform::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    generator->_accelerationDuration = AccelerationDuration;
    context.path = path;
}

} // namespace Skarn::Content
