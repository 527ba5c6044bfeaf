#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace Platform {

// Sound through the browser's Web Audio, by way of emscripten's OpenAL: 16 sources, the first
// VoiceSources kept for voices, the rest shared by one-shots (when all are busy the oldest one-shot gives
// way), as the desktop's mixer does. Clips become 16-bit buffers the first time they are prepared or
// played. Browsers keep audio closed until the player acts: the runtime resumes it on the first tap,
// click or key. Without Web Audio (node, a browser that refuses it) Open logs one warning and the game
// plays silently.
class WebAudioDevice final : public AudioDevice {
public:
    static constexpr int Sources = 16;
    static constexpr int VoiceSources = 4;

    WebAudioDevice() = default;
    ~WebAudioDevice() override;
    WebAudioDevice(const WebAudioDevice&) = delete;
    WebAudioDevice& operator=(const WebAudioDevice&) = delete;

    void Open();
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
