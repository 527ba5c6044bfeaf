#include "game/player/PlayerController.h"

#include <algorithm>

#include "game/config/Game.h"
#include "game/flow/GameManager.h"
#include "game/path/PathElement.h"
#include "game/path/PathGenerator.h"
#include "game/player/InputManager.h"
#include "game/progression/SaveDataManager.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelShop.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Velk::Games::Skarn {
namespace {
constexpr float RayLength = 1.0f;
constexpr float CrashDistanceSquared = 0.25f;  // an obstacle's tile centre within 0.5 units
const Platform::Vector3 ExplosionOffset(-0.25f, 0.25f, 0.0f);
constexpr float ShopTurnDuration = 1.0f;
constexpr float FallMaxHeight = 2.5f;
constexpr float FallDuration = 2.0f;
constexpr float FallDriftPerSecond = 0.5f;     // towards -x, with the path
constexpr float FallSidewaysPerSecond = 1.5f;  // away from the obstacle's lane
} // namespace

PlayerController::PlayerController() {
    _raycastHits.reserve(16);
    // The tiles of a handful of pieces.
    _rayCandidates.reserve(64);
}

void PlayerController::Awake() {
    Platform::Transform& t = GetTransform();
    _initialPosition = t.GetLocalPosition();
    _initialRotation = t.GetLocalRotation();
    _initialScale = t.GetLocalScale();
    // Room for a few explosions, and one made now: the first crash then allocates nothing either.
    _explosionPool.emplace(_explosionPrefab, 4);
    if (_explosionPrefab.IsValid()) _explosionPool->Release(_explosionPool->Get());
    OnResetGame();
}

void PlayerController::Start() {
    _gameConnections = {GameManager::OnStartGame().Connect(this, &PlayerController::OnStartGame),
                        GameManager::OnEndGame().Connect(this, &PlayerController::OnEndGame),
                        GameManager::OnContinueGame().Connect(this, &PlayerController::OnContinueGame),
                        GameManager::OnResetGame().Connect(this, &PlayerController::OnResetGame)};
    if (const GameCanvas* canvas = GameCanvas::Instance()) _shopPanel = canvas->PanelShop();
    if (PanelShop* shop = _shopPanel.Get()) {
        _shopConnections = {shop->OnOpen().Connect(this, &PlayerController::OnPanelShopOpen),
                            shop->OnClose().Connect(this, &PlayerController::OnPanelShopClose)};
    }
}

void PlayerController::OnDestroy() {
    // The events are class-wide and outlive this object.
    RemoveInputHandlers();
    for (Platform::Connection& connection : _shopConnections) connection.Disconnect();
    for (Platform::Connection& connection : _gameConnections) connection.Disconnect();
}

void PlayerController::Update() {
    if (!_moving) return;
    const Platform::Vector3 position = GetTransform().GetPosition();
    const Platform::Vector3 down(0.0f, -1.0f, 0.0f);
    const PathGenerator* path = PathGenerator::Active();
    if (path != nullptr && path->CollidersNear(position, position + RayLength * down, _rayCandidates)) {
        Platform::Physics::RaycastAll(position, down, RayLength, _rayCandidates, _raycastHits);
    } else {
        Platform::Physics::RaycastAll(position, down, RayLength, _raycastHits);
    }
    // Every hit is examined, also after a crash in this frame (a second obstacle in reach crashes again).
    for (const Platform::RaycastHit& hit : _raycastHits) {
        PathElement* element = hit.collider->GetGameObject().GetComponent<PathElement>();
        if (element == nullptr) continue;
        if (element->HasObstacle()) {
            const Platform::Vector3 offset = element->GetTransform().GetPosition() - GetTransform().GetPosition();
            if (glm::dot(offset, offset) <= CrashDistanceSquared) Crash(*element);
            // A star on a tile that carries an obstacle is never taken.
        } else if (element->HasStar()) {
            SaveDataManager::Instance()->AddGems(1);
            element->RemoveStar();
            ++_starsCollected;
        }
    }
}

void PlayerController::Crash(PathElement& element) {
    StopAllRoutines();
    // The game manager ends the run inside this raise: every end-of-run reaction, this runner's own
    // included, has run before the effects below.
    RaiseCrashing();

    // A second hit in one frame (or a crash after a continue) takes a fresh explosion: the one held is
    // returned first, so the pool gets back every explosion it handed out.
    if (_explosionInstance != nullptr) {
        _explosionInstance->Stop();
        _explosionPool->Release(_explosionInstance);
        _explosionInstance = nullptr;
    }
    if (_explosionPrefab.IsValid()) {
        _explosionInstance = _explosionPool->Get();
        _explosionInstance->GetTransform().SetPosition(GetTransform().GetPosition() + ExplosionOffset);
        _explosionInstance->Play();
    }

    element.PlayObstacleAnimation();
    // Thrown away from the obstacle's lane.
    const bool left = GetTransform().GetPosition().z > element.GetTransform().GetPosition().z;
    StartRoutine(ObstacleFallCoroutine(left));
}

void PlayerController::OnInputLeftHandler() { GoToLane(_currentLane + 1); }
void PlayerController::OnInputRightHandler() { GoToLane(_currentLane - 1); }

void PlayerController::GoToLane(int lane) {
    const int target = std::clamp(lane, -1, 1);
    StopRoutine(_GoToLaneCoroutine);
    _GoToLaneCoroutine = StartRoutine(GoToLaneCoroutine(target));
    StopRoutine(_GoToLaneRotCoroutine);
    // Compared with the requested lane, so an outer lane that does not change still tilts.
    _GoToLaneRotCoroutine = StartRoutine(GoToLaneRotCoroutine(_currentLane > lane));
    _currentLane = target;
    _onChangeLane.Raise();
}

// First step in the frame of the tap. A move cut short by a new tap restarts from where the runner is,
// with a fresh full duration; all three coordinates go back to the lane's position.
Platform::Routine PlayerController::GoToLaneCoroutine(int lane) {
    Platform::Transform& t = GetTransform();
    const Platform::Vector3 from = t.GetPosition();
    const Platform::Vector3 to = _initialPosition + Platform::Vector3(0.0f, 0.0f, 1.0f) * static_cast<float>(lane);
    float timer = 0.0f;
    const float duration = _changeLaneDuration;
    while (timer < duration) {
        timer += Platform::Time::DeltaTime();
        t.SetPosition(Platform::Math::LerpUnclamped(from, to, _changeLaneAnimationCurve.Evaluate(timer / duration)));
        co_await Platform::NextFrame{};
    }
    t.SetPosition(to);
}

// Out to an absolute yaw of +/- ChangeLaneMaxAngle in half the duration, back to the initial rotation in
// the other half; the back half starts in the frame the out half ends.
Platform::Routine PlayerController::GoToLaneRotCoroutine(bool left) {
    Platform::Transform& t = GetTransform();
    const float maxAngle = Game::Path().ChangeLaneMaxAngle;
    const Platform::Quaternion fromRot = t.GetLocalRotation();
    const Platform::Quaternion toRot = Platform::Math::Euler(0.0f, left ? maxAngle : -maxAngle, 0.0f);
    float timer = 0.0f;
    const float duration = _changeLaneRotDuration * 0.5f;
    while (timer < duration) {
        timer += Platform::Time::DeltaTime();
        t.SetRotation(Platform::Math::LerpUnclamped(fromRot, toRot, _changeLaneRotAnimationCurve.Evaluate(timer / duration)));
        co_await Platform::NextFrame{};
    }
    timer = 0.0f;
    while (timer < duration) {
        timer += Platform::Time::DeltaTime();
        t.SetRotation(
            Platform::Math::LerpUnclamped(toRot, _initialRotation, _changeLaneRotAnimationCurve.Evaluate(timer / duration)));
        co_await Platform::NextFrame{};
    }
    t.SetLocalRotation(_initialRotation);
}

void PlayerController::OnPanelShopOpen() { RotateTo(90.0f); }
void PlayerController::OnPanelShopClose() { RotateTo(0.0f); }

void PlayerController::RotateTo(float to) {
    StopRoutine(_rotateCoroutine);
    const float from = GetTransform().GetEulerAngles().y;
    _rotateCoroutine = StartRoutine(RotateCoroutine(from, to));
}

// Yaw as a plain number from `from` to `to` (no wrapping), one step at once and one per frame.
Platform::Routine PlayerController::RotateCoroutine(float from, float to) {
    Platform::Transform& t = GetTransform();
    float timer = 0.0f;
    const float duration = ShopTurnDuration;
    do {
        timer += Platform::Time::DeltaTime();
        const float k = Platform::Math::Clamp01(_rotationAnimationCurve.Evaluate(timer / duration));
        t.SetRotation(Platform::Math::Euler(0.0f, Platform::Math::LerpUnclamped(from, to, k), 0.0f));
        co_await Platform::NextFrame{};
    } while (timer < duration);
    t.SetRotation(Platform::Math::Euler(0.0f, to, 0.0f));
}

float PlayerController::GetParabolicThrowY(float t) { return t * 4.0f * (1.0f - t); }

// Up 2.5 units in the first half second, back at the start height at 1 s, 20 units below it at 2 s;
// drifting with the path and sideways, one full turn about x and z. First step in the crash frame; the
// runner stays where the last step leaves it.
Platform::Routine PlayerController::ObstacleFallCoroutine(bool left) {
    Platform::Transform& t = GetTransform();
    const float initHeight = t.GetLocalPosition().y;
    float timer = 0.0f;
    const float duration = FallDuration;
    do {
        const float dt = Platform::Time::DeltaTime();
        const float k = timer / duration;
        const float h = GetParabolicThrowY(2.0f * k);
        const Platform::Vector3 p = t.GetLocalPosition();
        const float sideways = (left ? FallSidewaysPerSecond : -FallSidewaysPerSecond) * dt;
        t.SetLocalPosition({p.x - FallDriftPerSecond * dt, initHeight + FallMaxHeight * h, p.z + sideways});
        t.SetLocalEulerAngles(left ? Platform::Vector3(-360.0f * k, 0.0f, 360.0f * k)
                                   : Platform::Vector3(360.0f * k, -90.0f, 360.0f * k));
        timer += dt;
        co_await Platform::NextFrame{};
    } while (timer < duration);
}

void PlayerController::AddInputHandlers() {
    // A start or a continue while already listening replaces the handlers: one tap, one lane.
    _inputLeftConnection = InputManager::OnInputLeft().Connect(this, &PlayerController::OnInputLeftHandler);
    _inputRightConnection = InputManager::OnInputRight().Connect(this, &PlayerController::OnInputRightHandler);
}

void PlayerController::RemoveInputHandlers() {
    _inputLeftConnection.Disconnect();
    _inputRightConnection.Disconnect();
}

void PlayerController::OnStartGame() {
    AddInputHandlers();
    _moving = true;
}

// Routines go on: the fall started by the crash runs to its end.
void PlayerController::OnEndGame() {
    RemoveInputHandlers();
    _moving = false;
}

// From the pose the runner has; a fall under way stops where it is.
void PlayerController::OnContinueGame() {
    AddInputHandlers();
    StopAllRoutines();
    _moving = true;
}

void PlayerController::OnResetGame() {
    StopAllRoutines();
    Platform::Transform& t = GetTransform();
    t.SetLocalPositionAndRotation(_initialPosition, _initialRotation);
    t.SetLocalScale(_initialScale);
    _currentLane = 0;
    RemoveInputHandlers();
    _moving = false;
    if (_explosionInstance != nullptr) {
        _explosionInstance->Stop();
        _explosionPool->Release(_explosionInstance);
        _explosionInstance = nullptr;
    }
}

} // namespace Velk::Games::Skarn
