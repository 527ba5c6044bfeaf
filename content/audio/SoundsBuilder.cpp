/*
 * Creates the scene's sound manager, sound set and audio controller, in that order, each on its
 * own game object. The sounds are filled before the controller exists, and the controller is then
 * given the runner.
 */
#include "content/audio/SoundsBuilder.h"

#include "content/audio/GameSounds.h"
#include "framework/sound/SoundManager.h"
#include "game/audio/AudioController.h"
#include "game/player/PlayerController.h"
#include "game/audio/Sounds.h"
#include "platform/scene/GameObject.h"

namespace Skarn::Content {

void SoundsBuilder::Build(Velk::Games::Skarn::PlayerController* runner) {
    Platform::GameObject::Create("SoundManager")->AddComponent<Velk::Sound::SoundManager>();
    GameSounds::Fill(*Platform::GameObject::Create("Sounds")->AddComponent<Velk::Games::Skarn::Sounds>());
    auto* controller = Platform::GameObject::Create("AudioController")->AddComponent<Velk::Games::Skarn::AudioController>();
    controller->_runner = runner;
}

} // namespace Skarn::Content
