#pragma once
#include "platform/math/Math.h"
#include "platform/scene/Script.h"

namespace Platform {
class Transform;
}

namespace Velk::Games::Skarn {

class PlayerController;

// Moves the camera. It sits on a rig whose world position eases towards the runner while following, and
// eases the camera (a child of the rig) towards one of three pose markers: menu, run and shop. A pose
// marker is an object under the rig whose local position and rotation are the camera's target local pose.
// All easing is exponential smoothing scaled by the frame time: each frame closes _movementSmooth * dt of
// the remaining gap (all of it once that reaches 1).
class CameraController : public Platform::Script {
public:
    // Authored.
    float _movementSmooth = 4.0f;  // per second
    Platform::Transform* _camLocalTransform = nullptr;
    Platform::Transform* _menuLocalTransform = nullptr;
    Platform::Transform* _gameLocalTransform = nullptr;
    Platform::Transform* _shopLocalTransform = nullptr;
    PlayerController* _player = nullptr;  // the runner the rig follows

    void OnOpenMenuHandler();  // menu pose
    void OnOpenShopHandler();  // shop pose

    const Platform::Transform* CurrentLocalTransform() const { return _currentLocalTransform; }
    bool IsFollowingPlayer() const { return _followingPlayer; }
    const Platform::Vector3& PlayerPosition() const { return _playerPosition; }

    void Awake() override;
    void Start() override;
    // After the updates and routines of the frame, so the rig follows where the runner is this frame.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void OnStartGame();
    void OnEndGame();
    void OnContinueGame();
    void OnResetGame();

    Platform::Vector3 _playerPosition{0.0f};
    bool _followingPlayer = true;
    Platform::Vector3 _initialPosition{0.0f};
    Platform::Transform* _currentLocalTransform = nullptr;
    bool _subscribed = false;
};

} // namespace Velk::Games::Skarn
