/*
 * Queues the sound requests of a frame in a fixed array and hands them to the current device, in
 * order, when Flush runs. The Request functions each fill a Request and pass it to Push, which
 * drops what does not fit. SetPaused takes waiting one-shots out of the queue, while Flush and
 * Reset empty it. A single State, built on first use, holds the device, the pause flag, the queue
 * and the voice counter.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <array>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace Platform {
namespace {

// Takes the place of a missing device, so State::device is never null and its users need no check.
class SilentAudioDevice final : public AudioDevice {
public:
    void PlayOneShot(const AudioClip&, float, int) override {}
    void StartVoice(VoiceId, const AudioClip&, float, bool, int) override {}
    void StopVoice(VoiceId) override {}
    void SetPaused(bool) override {}
    bool IsAudible() const override { return false; }
};

enum class RequestKind { OneShot, VoiceStart, VoiceStop };

struct Request {
    RequestKind kind = RequestKind::OneShot;
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    AudioDevice::VoiceId voice = 0;
    bool loop = false;
};

struct State {
    SilentAudioDevice silent;
    // Points into this same object, so a State must not be copied or moved; Audio keeps the one
    // instance as a static.
    AudioDevice* device = &silent;
    bool paused = false;
    std::array<Request, AudioSystem::MaxRequestsPerFrame> requests;
    int requestCount = 0;
    bool overflowWarned = false;
    // Starts at 1, which keeps ids apart from the 0 a Request holds by default. Reset leaves the
    // counter alone, so sources that outlive a reset do not share a voice with newer ones.
    AudioDevice::VoiceId nextVoice = 1;
};

State& Audio() {
    static State state;
    return state;
}

void Push(Request&& request) {
    State& s = Audio();
    if (s.requestCount == AudioSystem::MaxRequestsPerFrame) {
        // The flag holds back further warnings until Flush or Reset clears it.
        if (!s.overflowWarned) {
            Log::Warning("Audio: more sounds were requested in one frame than the audio stage takes; the rest are dropped");
            s.overflowWarned = true;
        }
        return;
    }
    s.requests[static_cast<std::size_t>(s.requestCount++)] = std::move(request);
}

// Closes the gaps in place and keeps the order of the voice requests. From one-shot, start,
// one-shot, stop, the start moves to slot 0 and the stop to slot 1, and the count becomes 2.
void DropWaitingOneShots() {
    State& s = Audio();
    int kept = 0;
    for (int i = 0; i < s.requestCount; ++i) {
        Request& r = s.requests[static_cast<std::size_t>(i)];
        if (r.kind == RequestKind::OneShot) {
            // This slot may end up past the new count, where it would hold on to the clip until
            // reused.
            r.clip.reset();
            continue;
        }
        if (kept != i) s.requests[static_cast<std::size_t>(kept)] = std::move(r);
        ++kept;
    }
    s.requestCount = kept;
}

} // namespace

void AudioSystem::SetDevice(AudioDevice* device) {
    State& s = Audio();
    s.device = device != nullptr ? device : &s.silent;
    // The device may be set during a pause, so it is told the current state at once.
    s.device->SetPaused(s.paused);
}

AudioDevice& AudioSystem::Device() { return *Audio().device; }

bool AudioSystem::IsPaused() { return Audio().paused; }

void AudioSystem::SetPaused(bool paused) {
    State& s = Audio();
    // Voice starts and stops stay queued and still reach the device during the pause, so no voice
    // misses a change.
    if (paused) DropWaitingOneShots();
    if (s.paused == paused) return;
    s.paused = paused;
    s.device->SetPaused(paused);
}

void AudioSystem::RequestOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) {
    if (Audio().paused) return;
    Request r;
    r.kind = RequestKind::OneShot;
    r.clip = clip;
    r.volume = std::clamp(volume, 0.0f, 1.0f);
    Push(std::move(r));
}

AudioDevice::VoiceId AudioSystem::NewVoice() { return Audio().nextVoice++; }

void AudioSystem::RequestVoiceStart(AudioDevice::VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
                                    float volume, bool loop) {
    Request r;
    r.kind = RequestKind::VoiceStart;
    r.clip = clip;
    r.volume = std::clamp(volume, 0.0f, 1.0f);
    r.voice = voice;
    r.loop = loop;
    Push(std::move(r));
}

void AudioSystem::RequestVoiceStop(AudioDevice::VoiceId voice) {
    Request r;
    r.kind = RequestKind::VoiceStop;
    r.voice = voice;
    Push(std::move(r));
}

void AudioSystem::Flush() {
    State& s = Audio();
    const int frame = Time::FrameCount();
    for (int i = 0; i < s.requestCount; ++i) {
        Request& r = s.requests[static_cast<std::size_t>(i)];
        switch (r.kind) {
        case RequestKind::OneShot:
            // Counted at hand-over rather than on request, so dropped requests are left out. The
            // clip must not be null here; AudioSource checks that before it makes a request.
            r.clip->CountPlay();
            s.device->PlayOneShot(*r.clip, r.volume, frame);
            break;
        case RequestKind::VoiceStart:
            r.clip->CountPlay();
            s.device->StartVoice(r.voice, *r.clip, r.volume, r.loop, frame);
            break;
        case RequestKind::VoiceStop:
            s.device->StopVoice(r.voice);
            break;
        }
        // The slots outlive the frame, so a reference left here would keep the clip in memory.
        r.clip.reset();
    }
    s.requestCount = 0;
    s.overflowWarned = false;
}

void AudioSystem::Reset() {
    State& s = Audio();
    for (int i = 0; i < s.requestCount; ++i) s.requests[static_cast<std::size_t>(i)].clip.reset();
    s.requestCount = 0;
    s.overflowWarned = false;
    s.paused = false;
    s.device = &s.silent;
}

} // namespace Platform
