/*
 * Switches a hero's particle effects and shadow on the game manager's run events. The list
 * gathered in Awake is what the play and stop loops walk, so it must be filled before OnEnable
 * stops the effects and connects the handlers.
 */
#include "game/player/CharacterFXController.h"

#include "game/flow/GameManager.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"

namespace Velk::Games::Skarn {

void CharacterFXController::PlayParticles() {
    for (Platform::ParticleSystem* particles : _particleSystems) particles->Play();
}

void CharacterFXController::StopParticles() {
    for (Platform::ParticleSystem* particles : _particleSystems) particles->Stop();
}

void CharacterFXController::OnStartGame() { PlayParticles(); }

void CharacterFXController::OnEndGame() {
    StopParticles();
    SetShadowVisible(false);
}

void CharacterFXController::OnContinueGame() {
    PlayParticles();
    SetShadowVisible(true);
}

// Undoes the hiding done by OnEndGame. OnStartGame does not touch the shadow, so without this step
// a run started after a reset would begin with it still hidden.
void CharacterFXController::OnResetGame() { SetShadowVisible(true); }

void CharacterFXController::Awake() {
    _particleSystems.clear();
    GetGameObject().GetComponentsInChildren<Platform::ParticleSystem>(_particleSystems);
}

void CharacterFXController::OnEnable() {
    StopParticles();
    _gameConnections = {GameManager::OnStartGame().Connect(this, &CharacterFXController::OnStartGame),
                        GameManager::OnEndGame().Connect(this, &CharacterFXController::OnEndGame),
                        GameManager::OnContinueGame().Connect(this, &CharacterFXController::OnContinueGame),
                        GameManager::OnResetGame().Connect(this, &CharacterFXController::OnResetGame)};
}

void CharacterFXController::OnDisable() {
    // The handlers are bound to this object, so none may stay connected once it is disabled.
    for (Platform::Connection& connection : _gameConnections) connection.Disconnect();
}

void CharacterFXController::SetShadowVisible(bool visible) {
    if (_shadow != nullptr) _shadow->SetActive(visible);
}

} // namespace Velk::Games::Skarn
