#pragma once
#include <memory>

#include "platform/audio/AudioDevice.h"
#include "platform/scene/Component.h"

namespace Platform {

class AudioClip;

// Plays sounds from a scene object. PlayOneShot sounds a clip once; any number of one-shots overlap on one
// source and none can be stopped. Play sounds the source's own clip on its own voice, looped when Loop
// is set, from the start each time; Stop (or destroying the source) ends it. Everything is subject to
// the global audio pause (AudioSystem) and reaches the device in the frame's audio stage.
class AudioSource final : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    // Volume of this source (0 to 1), applied to one-shots and to its own clip.
    float Volume = 1.0f;

    // Once, at Volume * volumeScale (clamped to 0..1). A missing clip is logged and plays nothing.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);

    void SetClip(std::shared_ptr<const AudioClip> clip) { _clip = std::move(clip); }
    const std::shared_ptr<const AudioClip>& GetClip() const { return _clip; }
    void SetLoop(bool loop) { _loop = loop; }
    bool GetLoop() const { return _loop; }

    // Starts the clip from its beginning (a missing clip is logged and plays nothing).
    void Play();
    void Stop();
    // Whether Play was called and Stop was not since (a clip played once counts as playing until Stop).
    bool IsPlaying() const { return _playing; }

private:
    std::shared_ptr<const AudioClip> _clip;
    bool _loop = false;
    bool _playing = false;
    AudioDevice::VoiceId _voice;
};

} // namespace Platform
