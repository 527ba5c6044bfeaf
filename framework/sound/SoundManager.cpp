/*
 * Plays single sounds through one shared source and gives each looped sound a source of its own,
 * on objects that survive scene loads. Awake makes the shared source, so it has to run before
 * Play.
 */
#include "framework/sound/SoundManager.h"

#include "platform/scene/GameObject.h"

namespace Velk::Sound {

void SoundManager::Awake() {
    SingletonMonobehaviour::Awake();
    _mainAudioSource = InstantiateAudioSouce();
    _loopAudioSources.clear();
}

void SoundManager::Play(const SoundData& s) { _mainAudioSource->PlayOneShot(s.AudioClip, s.VolumeScale); }

void SoundManager::PlayLooped(const SoundData& s) {
    // Each call adds a source: looping the same sound twice leaves two loops running.
    Platform::AudioSource* source = InstantiateAudioSouce();
    source->SetLoop(true);
    source->SetClip(s.AudioClip);
    source->Play();
    _loopAudioSources.push_back(source);
}

Platform::AudioSource* SoundManager::InstantiateAudioSouce() {
    Platform::GameObject* object = Platform::GameObject::Create("AudioSource");
    Platform::DontDestroyOnLoad(object);
    return object->AddComponent<Platform::AudioSource>();
}

} // namespace Velk::Sound
