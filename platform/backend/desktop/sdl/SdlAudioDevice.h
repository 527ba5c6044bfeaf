#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace Platform {

// Sound through SDL2_mixer: 16 mixing channels, the first VoiceChannels kept for voices, the rest shared
// by one-shots (when all are busy the oldest one-shot gives way). Clips are converted to the device's
// format the first time they are prepared or played.
//
// Open is called once at start. When no device opens, or SDL's dummy driver is all there is, it logs one
// warning and the game goes on silently; nothing else changes.
class SdlAudioDevice final : public AudioDevice {
public:
    static constexpr int MixChannels = 16;
    static constexpr int VoiceChannels = 4;

    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    void Open();
    void Close();
    bool IsOpen() const { return _open; }

    void PlayOneShot(const AudioClip& clip, float volume, int frame) override;
    void StartVoice(VoiceId voice, const AudioClip& clip, float volume, bool loop, int frame) override;
    void StopVoice(VoiceId voice) override;
    void SetPaused(bool paused) override;
    void Prepare(const AudioClip& clip) override;
    bool IsAudible() const override { return _open && _audible; }

private:
    void* ChunkFor(const AudioClip& clip);  // Mix_Chunk*, null when it cannot be made (logged)
    int ChannelOf(VoiceId voice) const;

    struct PreparedClip {
        std::uint64_t clipId;
        void* chunk;  // Mix_Chunk*
    };
    std::vector<PreparedClip> _prepared;
    VoiceId _voiceOnChannel[VoiceChannels] = {};
    bool _open = false;
    bool _audible = false;
    bool _subsystemStarted = false;
    bool _paused = false;
};

} // namespace Platform
