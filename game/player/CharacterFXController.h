#pragma once
#include <array>
#include <vector>

#include "platform/core/Connection.h"
#include "platform/scene/Script.h"

namespace Platform {
class GameObject;
class ParticleSystem;
}

namespace Velk::Games::Skarn {

// The effects of one hero model: its particle effects play while a run is on, and its shadow is hidden
// while the runner is thrown off after a crash.
//
// It listens to the game manager's events only while its object is active, so only the hero shown
// reacts; a hero that becomes shown starts with its effects stopped and plays them from the next start.
class CharacterFXController : public Platform::Script {
public:
    // Every particle effect on this object and its active descendants, collected once at creation
    // (depth first, components in order); the order in which they are played and stopped.
    std::vector<Platform::ParticleSystem*> _particleSystems;
    // The hero's shadow (authored). A hero without one is allowed: the shadow steps are then skipped.
    Platform::GameObject* _shadow = nullptr;

    void PlayParticles();
    void StopParticles();

    void OnStartGame();     // plays the effects
    void OnEndGame();       // stops the effects and hides the shadow
    void OnContinueGame();  // plays the effects and shows the shadow
    void OnResetGame();     // shows the shadow

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetShadowVisible(bool visible);

    std::array<Platform::Connection, 4> _gameConnections;  // while enabled
};

} // namespace Velk::Games::Skarn
