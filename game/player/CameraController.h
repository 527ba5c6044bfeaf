#pragma once
#include <array>

#include "platform/core/Connection.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/scene/Script.h"

namespace Platform {
class Transform;
}

namespace Velk::Games::Skarn {

class PlayerController;
class PanelMainMenu;
class PanelShop;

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
    // The panels whose openings move the camera (none in scenes without the game canvas).
    Platform::Ref<PanelMainMenu> _menuPanel;
    Platform::Ref<PanelShop> _shopPanel;

private:
    void OnStartGame();
    void OnEndGame();
    void OnContinueGame();
    void OnResetGame();

    Platform::Vector3 _playerPosition{0.0f};
    bool _followingPlayer = true;
    Platform::Vector3 _initialPosition{0.0f};
    Platform::Transform* _currentLocalTransform = nullptr;
    std::array<Platform::Connection, 4> _gameConnections;  // the game manager's events; end with the camera
    std::array<Platform::Connection, 2> _panelConnections;  // the menu's and the shop's openings
};

} // namespace Velk::Games::Skarn
