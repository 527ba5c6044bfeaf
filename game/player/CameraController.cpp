#include "game/player/CameraController.h"

#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "platform/core/Time.h"
#include "platform/scene/Transform.h"

namespace Velk::Games::Skarn {

void CameraController::Awake() {
    _initialPosition = GetTransform().GetPosition();
    _playerPosition = _initialPosition;
    _currentLocalTransform = _menuLocalTransform;
}

void CameraController::Start() {
    // The main-menu and shop panels' OnOpen reach OnOpenMenuHandler / OnOpenShopHandler once the panels
    // exist.
    GameManager::OnStartGame.Add(this, &CameraController::OnStartGame);
    GameManager::OnContinueGame.Add(this, &CameraController::OnContinueGame);
    GameManager::OnEndGame.Add(this, &CameraController::OnEndGame);
    GameManager::OnResetGame.Add(this, &CameraController::OnResetGame);
    _subscribed = true;
}

void CameraController::OnDestroy() {
    if (!_subscribed) return;
    GameManager::OnStartGame.Remove(this, &CameraController::OnStartGame);
    GameManager::OnContinueGame.Remove(this, &CameraController::OnContinueGame);
    GameManager::OnEndGame.Remove(this, &CameraController::OnEndGame);
    GameManager::OnResetGame.Remove(this, &CameraController::OnResetGame);
}

void CameraController::LateUpdate() {
    const float t = _movementSmooth * Platform::Time::DeltaTime();  // each interpolation clamps it
    if (_followingPlayer && _player != nullptr) _playerPosition = _player->GetTransform().GetPosition();
    Platform::Transform& rig = GetTransform();
    rig.SetPosition(Platform::Math::Lerp(rig.GetPosition(), _playerPosition, t));
    if (_camLocalTransform == nullptr || _currentLocalTransform == nullptr) return;
    const float k = Platform::Math::Clamp01(t);
    _camLocalTransform->SetLocalPositionAndRotation(
        Platform::Math::Slerp(_camLocalTransform->GetLocalPosition(), _currentLocalTransform->GetLocalPosition(), k),
        Platform::Math::Slerp(_camLocalTransform->GetLocalRotation(), _currentLocalTransform->GetLocalRotation(), k));
}

void CameraController::OnOpenMenuHandler() { _currentLocalTransform = _menuLocalTransform; }
void CameraController::OnOpenShopHandler() { _currentLocalTransform = _shopLocalTransform; }

void CameraController::OnStartGame() {
    _followingPlayer = true;
    _currentLocalTransform = _gameLocalTransform;
}

void CameraController::OnEndGame() { _followingPlayer = false; }
void CameraController::OnContinueGame() { _followingPlayer = true; }

// The rig jumps back at once; the camera glides on towards the menu pose.
void CameraController::OnResetGame() {
    _currentLocalTransform = _menuLocalTransform;
    _playerPosition = _initialPosition;
    GetTransform().SetPosition(_initialPosition);
}

} // namespace Velk::Games::Skarn
