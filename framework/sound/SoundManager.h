#pragma once
#include <vector>

#include "framework/patterns/SingletonMonobehaviour.h"
#include "framework/sound/SoundData.h"
#include "platform/audio/AudioSource.h"

namespace Velk::Sound {

// Owns the audio sources. Every one-shot goes through the one main source, where any number overlap;
// each looped sound gets a source of its own, kept for the life of the app (there is no operation that
// stops one). The sources survive scene loads, like the manager.
class SoundManager : public Velk::DesignPatterns::SingletonMonobehaviour<SoundManager> {
public:
    // s.AudioClip once on the main source at s.VolumeScale.
    void Play(const SoundData& s);
    // A new source that loops s.AudioClip at full volume (VolumeScale is not applied to loops).
    void PlayLooped(const SoundData& s);

    // A new, empty scene object that survives scene loads, with an audio source on it.
    Platform::AudioSource* InstantiateAudioSouce();

    Platform::AudioSource* MainAudioSource() const { return _mainAudioSource; }
    const std::vector<Platform::AudioSource*>& LoopAudioSources() const { return _loopAudioSources; }

    void Awake() override;

private:
    Platform::AudioSource* _mainAudioSource = nullptr;
    std::vector<Platform::AudioSource*> _loopAudioSources;
};

} // namespace Velk::Sound
