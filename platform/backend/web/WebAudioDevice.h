#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace Platform {

// Sound through the browser's Web Audio, by way of emscripten's OpenAL: 16 sources, the first
// VoiceSources kept for voices, the rest shared by one-shots (when all are busy the oldest one-shot gives
// way), as the desktop's mixer does. Clips become 16-bit buffers the first time they are prepared or
// played. Browsers keep audio closed until the player acts (and warn about every sound context made
// before): Open only readies the device, and the Web Audio context is made at Unlock, which the backend
// calls while it handles the first tap, click or key. Until then one-shots are dropped (nothing could be
// heard) and the voices started are remembered, to start at the unlock. Without Web Audio (node, a
// browser that refuses it) Unlock logs one warning and the game plays silently.
class WebAudioDevice final : public AudioDevice {
public:
    static constexpr int Sources = 16;
    static constexpr int VoiceSources = 4;

    WebAudioDevice() = default;
    ~WebAudioDevice() override;
    WebAudioDevice(const WebAudioDevice&) = delete;
    WebAudioDevice& operator=(const WebAudioDevice&) = delete;

    void Open();
    // Makes the sound context (from the handler of the player's action). Once; later calls do nothing.
    void Unlock();
    void Close();

    void PlayOneShot(const AudioClip& clip, float volume, int frame) override;
    void StartVoice(VoiceId voice, const AudioClip& clip, float volume, bool loop, int frame) override;
    void StopVoice(VoiceId voice) override;
    void SetPaused(bool paused) override;
    void Prepare(const AudioClip& clip) override;
    bool IsAudible() const override { return _context != nullptr; }

private:
    unsigned BufferFor(const AudioClip& clip);  // 0 when it cannot be made (logged)
    int SourceOfVoice(VoiceId voice) const;

    struct PreparedClip {
        std::uint64_t clipId;
        unsigned buffer;
    };
    struct WaitingVoice {
        VoiceId voice = 0;
        const AudioClip* clip = nullptr;
        float volume = 0.0f;
        bool loop = false;
    };
    bool _opened = false;
    bool _unlocked = false;
    std::array<WaitingVoice, VoiceSources> _waiting{};
    void* _device = nullptr;   // ALCdevice*
    void* _context = nullptr;  // ALCcontext*
    std::array<unsigned, Sources> _sources{};
    std::array<VoiceId, VoiceSources> _voiceOnSource{};
    std::array<std::uint64_t, Sources> _startedAt{};  // one-shots: the order they started in
    std::uint64_t _starts = 0;
    std::vector<PreparedClip> _prepared;
    std::vector<std::int16_t> _conversion;
    bool _paused = false;
};

} // namespace Platform
