#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace Platform {

// The headless runs' sound output: no device, nothing is heard, and every play handed over is written
// down (clip, volume, frame) so tests and the run summary can see what would have sounded. Keeps the
// latest RecordCapacity plays in a ring made up front, so recording allocates nothing.
class RecordingAudioDevice final : public AudioDevice {
public:
    static constexpr std::size_t RecordCapacity = 1024;

    struct Play {
        const AudioClip* clip = nullptr;  // may be gone by the time the record is read: compare, never read
        std::uint64_t clipId = 0;
        float volume = 0.0f;
        int frame = 0;
        bool oneShot = true;
        bool loop = false;
        bool paused = false;  // handed over while the device was paused (a voice started during a pause)
    };

    void PlayOneShot(const AudioClip& clip, float volume, int frame) override;
    void StartVoice(VoiceId voice, const AudioClip& clip, float volume, bool loop, int frame) override;
    void StopVoice(VoiceId voice) override;
    void SetPaused(bool paused) override { _paused = paused; }
    bool IsAudible() const override { return false; }

    bool IsPaused() const { return _paused; }
    // The latest plays, oldest first (at most RecordCapacity).
    std::vector<Play> Plays() const;
    // Every play handed over since creation or Clear.
    long long TotalPlays() const { return _total; }
    // Voices started and not stopped.
    const std::vector<VoiceId>& ActiveVoices() const { return _activeVoices; }
    void Clear();

private:
    void Record(const Play& play);

    std::array<Play, RecordCapacity> _ring{};
    long long _total = 0;
    std::vector<VoiceId> _activeVoices;
    bool _paused = false;
};

} // namespace Platform
