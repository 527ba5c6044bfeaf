#include "content/audio/SoundsBuilder.h"

#include "content/audio/GameSounds.h"
#include "framework/sound/SoundManager.h"
#include "game/audio/AudioController.h"
#include "game/audio/Sounds.h"
#include "platform/scene/GameObject.h"

namespace Skarn::Content {

void SoundsBuilder::Build() {
    Platform::GameObject::Create("SoundManager")->AddComponent<Velk::Sound::SoundManager>();
    GameSounds::Fill(*Platform::GameObject::Create("Sounds")->AddComponent<Velk::Games::Skarn::Sounds>());
    Platform::GameObject::Create("AudioController")->AddComponent<Velk::Games::Skarn::AudioController>();
}

} // namespace Skarn::Content
