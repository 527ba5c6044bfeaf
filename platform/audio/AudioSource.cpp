/*
 * Turns play and stop calls into requests queued in AudioSystem; the device is not touched from
 * here.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

namespace Platform {

AudioSource::AudioSource() : _voice(AudioSystem::NewVoice()) {}

AudioSource::~AudioSource() {
    // A looped clip would otherwise keep sounding on its voice after the source is gone.
    if (_playing) AudioSystem::RequestVoiceStop(_voice);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    if (clip == nullptr) {
        Log::Error("AudioSource: PlayOneShot was given no clip; nothing plays");
        return;
    }
    // Volume is read now, so changing it later in the frame does not alter this request.
    AudioSystem::RequestOneShot(clip, Volume * volumeScale);
}

void AudioSource::Play() {
    if (_clip == nullptr) {
        Log::Error("AudioSource: Play with no clip set; nothing plays");
        return;
    }
    AudioSystem::RequestVoiceStart(_voice, _clip, Volume, _loop);
    _playing = true;
}

void AudioSource::Stop() {
    // With no Play before it there is no voice to stop, and no request slot is spent.
    if (!_playing) return;
    AudioSystem::RequestVoiceStop(_voice);
    _playing = false;
}

} // namespace Platform
