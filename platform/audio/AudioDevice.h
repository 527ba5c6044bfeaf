#pragma once
#include <cstdint>

namespace Platform {

class AudioClip;

// What the audio system needs of a sound output. Called on the main thread only, from the frame's audio
// stage (AudioSystem::Flush) and from AudioSystem::SetPaused. Clips outlive every voice that plays them.
class AudioDevice {
public:
    using VoiceId = std::uint32_t;

    virtual ~AudioDevice() = default;

    // Plays clip once at volume (0 to 1), mixed with whatever else sounds; nothing to stop later.
    virtual void PlayOneShot(const AudioClip& clip, float volume, int frame) = 0;
    // Plays clip on a voice of its own (from the start, replacing what the voice played), looped or once.
    virtual void StartVoice(VoiceId voice, const AudioClip& clip, float volume, bool loop, int frame) = 0;
    virtual void StopVoice(VoiceId voice) = 0;
    // Paused: nothing is heard; one-shots under way are cut, voices hold their place until unpaused.
    virtual void SetPaused(bool paused) = 0;
    // Optional: make the device's copy of clip now, so its first play costs nothing.
    virtual void Prepare(const AudioClip& /*clip*/) {}
    // False when sound goes nowhere (no device could be opened).
    virtual bool IsAudible() const = 0;
};

} // namespace Platform
