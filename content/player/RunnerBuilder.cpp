#include "content/player/RunnerBuilder.h"

#include "content/player/CameraRigBuilder.h"
#include "content/player/ExplosionPrefab.h"
#include "content/scenes/MainSceneContext.h"
#include "game/flow/GameManager.h"
#include "game/player/InputManager.h"
#include "game/player/PlayerController.h"
#include "game/progression/ScoreManager.h"
#include "platform/math/AnimationCurve.h"
#include "platform/scene/GameObject.h"

namespace Skarn::Content {
namespace {
// The runner stands on the tile at the ring's lowest point, whose top face is at y = 0 (less its depth
// variation); the downward ray of 1 unit reaches it from here.
const Platform::Vector3 RunnerPosition(0.0f, 0.0f, 0.0f);
} // namespace

void RunnerBuilder::Build(MainSceneContext& context) {
    using namespace Velk::Games::Skarn;

    // A root object: the runner's local pose is its world pose.
    Platform::GameObject* player = Platform::GameObject::Create("Player");
    player->GetTransform().SetPosition(RunnerPosition);
    auto* runner = player->AddComponent<PlayerController>();
    runner->_changeLaneDuration = 0.2f;
    runner->_changeLaneAnimationCurve = Platform::AnimationCurve::EaseOut();
    runner->_changeLaneRotDuration = 0.2f;
    runner->_changeLaneRotAnimationCurve = Platform::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    runner->_rotationAnimationCurve = Platform::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    runner->_explosionPrefab = ExplosionPrefab::Make();
    // The hero models ride on the runner, so moves, tilts, turns and the throw carry the hero shown.
    if (context.playerSelection != nullptr) context.playerSelection->GetTransform().SetParent(&player->GetTransform(), false);
    context.player = player;
    context.gameManager->_playerController = runner;

    Platform::GameObject::Create("InputManager")->AddComponent<InputManager>();
    CameraRigBuilder::Build(context, RunnerPosition);
    auto* score = Platform::GameObject::Create("ScoreManager")->AddComponent<ScoreManager>();
    score->_pointsToAddOnNewPath = PointsToAddOnNewPath;
    score->_pointsFactorToLevelUp = PointsFactorToLevelUp;
}

} // namespace Skarn::Content
