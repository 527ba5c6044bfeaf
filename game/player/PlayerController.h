#pragma once
#include <array>
#include <optional>
#include <vector>

#include "framework/patterns/Pool.h"
#include "game/flow/CrashSource.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Math.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/ParticleSystem.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Prefab.h"

namespace Platform {
class BoxCollider;
}

namespace Velk::Games::Skarn {

class PanelShop;

class PathElement;

// The runner. It stands still while the ring of path pieces turns underneath it; taps move it between
// three lanes one unit apart along world z (lane -1, 0, +1; +1 towards +z), with a short tilt at each
// change. While a run is on, a 1-unit ray cast straight down every frame finds the tiles under it: a tile
// with an obstacle whose centre is within 0.5 units ends the run (OnCrashing, then an explosion and a
// parabolic throw off the path); a tile with a star, and no obstacle, gives one gem. While the shop is
// open the runner turns to yaw 90, and back to 0 when it closes.
//
// Scene contract: the runner is a root object (its local pose is its world pose), and the tiles under it
// carry box colliders that a 1-unit downward ray from its position reaches. With a path generator in the
// scene the ray tests only the colliders of the ring's pieces near it (PathGenerator::CollidersNear),
// which finds the same hits as testing every collider as long as only the ring's tiles carry colliders
// there; without one it tests every collider.
class PlayerController : public CrashSource {
public:
    // OnCrashing (of CrashSource) is raised once per obstacle hit, before the crash effects.
    // Raised at every lane request a tap makes (also at an outer lane, where the lane stays); the tap
    // sound listens to it.
    Platform::EventSource<>& OnChangeLane() { return _onChangeLane; }

    // Authored.
    float _changeLaneDuration = 0.2f;     // seconds of one lane move
    Platform::AnimationCurve _changeLaneAnimationCurve = Platform::AnimationCurve::EaseOut();
    float _changeLaneRotDuration = 0.2f;  // seconds of the whole tilt, out and back
    Platform::AnimationCurve _changeLaneRotAnimationCurve = Platform::AnimationCurve::EaseInOut(0, 0, 1, 1);
    Platform::AnimationCurve _rotationAnimationCurve = Platform::AnimationCurve::EaseInOut(0, 0, 1, 1);
    Platform::Prefab<Platform::ParticleSystem> _explosionPrefab;  // none: crashes play no explosion

    PlayerController();

    void OnInputLeftHandler();   // one lane towards +z
    void OnInputRightHandler();  // one lane towards -z
    // Starts a lane change towards lane clamped to [-1, 1]; restarts a move or tilt under way.
    void GoToLane(int lane);

    void OnPanelShopOpen();   // turn to yaw 90
    void OnPanelShopClose();  // turn back to yaw 0
    // Cancels a shop turn under way and turns from the current world yaw to `to` degrees in one second.
    void RotateTo(float to);

    // t * 4 * (1 - t): 0 at 0 and 1, 1 at 0.5, negative beyond 1.
    static float GetParabolicThrowY(float t);

    int CurrentLane() const { return _currentLane; }
    bool IsMoving() const { return _moving; }
    Platform::ParticleSystem* ExplosionInstance() const { return _explosionInstance; }
    const Velk::DesignPatterns::Pool<Platform::ParticleSystem>& ExplosionPool() const { return *_explosionPool; }
    // Stars taken since the runner was created (not reset between runs).
    long long StarsCollected() const { return _starsCollected; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Platform::Event<> _onChangeLane;

    Platform::Ref<PanelShop> _shopPanel;  // whose opening and closing turn the runner (none without a canvas)
    Platform::Routine GoToLaneCoroutine(int lane);
    Platform::Routine GoToLaneRotCoroutine(bool left);
    Platform::Routine RotateCoroutine(float from, float to);
    Platform::Routine ObstacleFallCoroutine(bool left);
    void Crash(PathElement& element);
    void AddInputHandlers();
    void RemoveInputHandlers();

    void OnStartGame();
    void OnEndGame();
    void OnContinueGame();
    void OnResetGame();

    std::vector<Platform::RaycastHit> _raycastHits;
    std::vector<Platform::BoxCollider*> _rayCandidates;
    Platform::RoutineHandle _rotateCoroutine;
    Platform::Vector3 _initialPosition{0.0f};
    Platform::Quaternion _initialRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Platform::Vector3 _initialScale{1.0f};
    int _currentLane = 0;
    Platform::RoutineHandle _GoToLaneCoroutine;
    Platform::RoutineHandle _GoToLaneRotCoroutine;
    std::optional<Velk::DesignPatterns::Pool<Platform::ParticleSystem>> _explosionPool;
    Platform::ParticleSystem* _explosionInstance = nullptr;
    bool _moving = false;

    long long _starsCollected = 0;
    // The game manager's events, and the input while a run goes on (class-wide): they end with the runner.
    std::array<Platform::Connection, 4> _gameConnections;
    std::array<Platform::Connection, 2> _shopConnections;  // the shop's opening and closing
    Platform::Connection _inputLeftConnection;
    Platform::Connection _inputRightConnection;
};

} // namespace Velk::Games::Skarn
