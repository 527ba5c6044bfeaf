#pragma once
#include <memory>

#include "platform/audio/AudioDevice.h"

namespace Platform {

class AudioClip;

// The game's side of the sound output: the global audio pause, and the requests of the frame's audio
// sources, handed to the device in the frame's audio stage (Flush), in the order they were made.
//
// The global pause: while it is set nothing is heard. Setting it cuts the one-shots that sound and drops
// those requested and not yet handed over; one-shots requested while it is set are dropped too, so
// nothing requested during a pause plays after it. Looped voices hold their place and go on when the
// pause lifts (a loop is a state, not a queued sound).
//
// Main thread only. Requesting allocates nothing; at most MaxRequestsPerFrame requests wait per frame
// (more are dropped with one warning per frame).
class AudioSystem {
public:
    static constexpr int MaxRequestsPerFrame = 64;

    // The device the requests go to (not owned; it must outlive its use). Null: a silent device.
    static void SetDevice(AudioDevice* device);
    static AudioDevice& Device();

    static bool IsPaused();
    static void SetPaused(bool paused);

    static void RequestOneShot(const std::shared_ptr<const AudioClip>& clip, float volume);
    static AudioDevice::VoiceId NewVoice();
    static void RequestVoiceStart(AudioDevice::VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
                                  float volume, bool loop);
    static void RequestVoiceStop(AudioDevice::VoiceId voice);

    // The frame's audio stage: hands the waiting requests to the device.
    static void Flush();

    // Drops waiting requests, lifts the pause and goes back to the silent device; for test isolation and
    // engine resets.
    static void Reset();
};

} // namespace Platform
