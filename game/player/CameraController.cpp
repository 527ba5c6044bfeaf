/*
 * Splits the camera's motion into targets and easing: the event handlers choose a pose marker and
 * switch following on or off, and LateUpdate moves the rig and the camera towards those targets
 * every frame. Only a reset moves the rig directly. Awake sets the first targets, so a frame
 * without any event already has somewhere to ease to.
 */
#include "game/player/CameraController.h"

#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelMainMenu.h"
#include "game/ui/PanelShop.h"
#include "platform/core/Time.h"
#include "platform/scene/Transform.h"

namespace Velk::Games::Skarn {

void CameraController::Awake() {
    _initialPosition = GetTransform().GetPosition();
    _playerPosition = _initialPosition;
    _currentLocalTransform = _menuLocalTransform;
}

void CameraController::Start() {
    // Without a canvas both panel references stay empty and their connections are skipped, but the
    // game events are still connected.
    if (const GameCanvas* canvas = GameCanvas::Instance()) {
        _menuPanel = canvas->PanelMainMenu();
        _shopPanel = canvas->PanelShop();
    }
    if (PanelMainMenu* menu = _menuPanel.Get()) _panelConnections[0] = menu->OnOpen().Connect(this, &CameraController::OnOpenMenuHandler);
    if (PanelShop* shop = _shopPanel.Get()) _panelConnections[1] = shop->OnOpen().Connect(this, &CameraController::OnOpenShopHandler);
    _gameConnections = {GameManager::OnStartGame().Connect(this, &CameraController::OnStartGame),
                        GameManager::OnContinueGame().Connect(this, &CameraController::OnContinueGame),
                        GameManager::OnEndGame().Connect(this, &CameraController::OnEndGame),
                        GameManager::OnResetGame().Connect(this, &CameraController::OnResetGame)};
}

void CameraController::OnDestroy() {
    for (Platform::Connection& connection : _panelConnections) connection.Disconnect();
    for (Platform::Connection& connection : _gameConnections) connection.Disconnect();
}

void CameraController::LateUpdate() {
    // At 4 per second a 0.02 s frame gives 0.08, so a gap of 10 units shrinks to 9.2; a frame of
    // 0.25 s or more closes it fully.
    const float t = _movementSmooth * Platform::Time::DeltaTime();  // each interpolation clamps it
    // While not following, the last stored position stays the target, so the rig finishes its
    // glide there instead of stopping dead.
    if (_followingPlayer && _player != nullptr) _playerPosition = _player->GetTransform().GetPosition();
    Platform::Transform& rig = GetTransform();
    rig.SetPosition(Platform::Math::Lerp(rig.GetPosition(), _playerPosition, t));
    // Tested after the rig has moved, so a missing camera or marker stops only the pose easing.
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
    // Following is not switched off here: this target lasts only if the run's end already did so,
    // otherwise the next LateUpdate replaces it with the runner's position.
    _playerPosition = _initialPosition;
    GetTransform().SetPosition(_initialPosition);
}

} // namespace Velk::Games::Skarn
