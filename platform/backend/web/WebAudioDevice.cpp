/*
 * Plays clips through OpenAL on a fixed set of sources, where a voice holds a source under its id
 * and one-shots take turns on the rest. Unlock makes the context, and a null _context tells the
 * other methods that there is nothing to play on. Voices started between Open and Unlock wait in
 * _waiting, and Unlock passes them back to StartVoice. Both ways of playing get their sound from
 * BufferFor, which converts a clip once and keeps the buffer until Close.
 */
#include "platform/backend/web/WebAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace Platform {
namespace {
ALCdevice* AsDevice(void* device) { return static_cast<ALCdevice*>(device); }
ALCcontext* AsContext(void* context) { return static_cast<ALCcontext*>(context); }
// Volumes above 1 do not amplify, and negative ones are silent.
float Gain(float volume) { return std::clamp(volume, 0.0f, 1.0f); }
// A paused source counts as playing, so a voice held by SetPaused does not lose its source to
// another.
bool IsPlaying(unsigned source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}
} // namespace

WebAudioDevice::~WebAudioDevice() { Close(); }

void WebAudioDevice::Open() { _opened = true; }

void WebAudioDevice::Unlock() {
    if (!_opened || _unlocked) return;
    // Set before the attempt, so a failure is not tried (or logged) again on every tap, and
    // StartVoice stops remembering voices that could never start.
    _unlocked = true;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        Log::Warning("Audio: no Web Audio in this browser; the game plays silently");
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
        Log::Warning("Audio: the Web Audio context could not be made; the game plays silently");
        return;
    }
    // Stored only when both exist, and before the loop below, because StartVoice would otherwise
    // put the voices back into _waiting.
    _device = device;
    _context = context;
    alGenSources(Sources, _sources.data());
    // The game's sounds are not placed in space: each plays at its own volume, centred.
    for (unsigned source : _sources) {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
    for (WaitingVoice& waiting : _waiting) {
        // The clip is held by pointer, not owned, so it must outlive the wait. If the game is
        // paused by now, StartVoice leaves the voice rewound.
        if (waiting.clip != nullptr) StartVoice(waiting.voice, *waiting.clip, waiting.volume, waiting.loop, 0);
        waiting = {};
    }
}

void WebAudioDevice::Close() {
    _waiting.fill({});
    // Makes a second Close, such as the destructor's, harmless.
    if (_context == nullptr) return;
    // Deleting a source stops it and lets go of its buffer, so the buffers can go after. The state calls
    // on arrays of sources (alSourceStopv and its kin) are not used: this emscripten's OpenAL hands them
    // the sources' names where they need the sources, and they throw.
    alDeleteSources(Sources, _sources.data());
    _sources.fill(0);
    for (const PreparedClip& prepared : _prepared) alDeleteBuffers(1, &prepared.buffer);
    _prepared.clear();
    // A context must not be current when it is destroyed, and the device closes only after its
    // context is gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(AsContext(_context));
    alcCloseDevice(AsDevice(_device));
    _context = nullptr;
    _device = nullptr;
    _voiceOnSource.fill(0);
}

// Buffers are found by clip id, so samples changed under the same id after the first use are not
// heard.
unsigned WebAudioDevice::BufferFor(const AudioClip& clip) {
    for (const PreparedClip& prepared : _prepared) {
        if (prepared.clipId == clip.Id()) return prepared.buffer;
    }
    const std::vector<float>& samples = clip.Samples();
    if (samples.empty()) return 0;
    _conversion.resize(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // 0.5 becomes 16384 and 1.5 is held to 32767; without the clamp it would give 49151, which
        // does not fit 16 bits.
        _conversion[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // OpenAL copies the samples, so _conversion can be reused for the next clip.
    alBufferData(buffer, AL_FORMAT_MONO16, _conversion.data(), static_cast<ALsizei>(_conversion.size() * sizeof(std::int16_t)),
                 AudioClip::SampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        Log::Warning("Audio: the sound " + clip.GetName() + " could not be prepared");
        // Nothing is remembered about a failure, so the next use of the clip tries again.
        return 0;
    }
    _prepared.push_back({clip.Id(), buffer});
    return buffer;
}

void WebAudioDevice::Prepare(const AudioClip& clip) {
    if (_context != nullptr) BufferFor(clip);
}

// Id 0 marks a source without a voice, so SourceOfVoice(0) finds a free one and real voices need
// other ids.
int WebAudioDevice::SourceOfVoice(VoiceId voice) const {
    for (int i = 0; i < VoiceSources; ++i) {
        if (_voiceOnSource[static_cast<std::size_t>(i)] == voice) return i;
    }
    return -1;
}

void WebAudioDevice::PlayOneShot(const AudioClip& clip, float volume, int /*frame*/) {
    // One-shots asked for during a pause are dropped, not delayed.
    if (_context == nullptr || _paused) return;
    const unsigned buffer = BufferFor(clip);
    if (buffer == 0) return;
    // A free one-shot source, else the one that started first.
    int chosen = -1;
    for (int i = VoiceSources; i < Sources; ++i) {
        if (!IsPlaying(_sources[static_cast<std::size_t>(i)])) {
            chosen = i;
            break;
        }
        // With busy sources started as 7, 5 and 9, the one numbered 5 is chosen, unless the scan
        // meets a free source.
        if (chosen < 0 || _startedAt[static_cast<std::size_t>(i)] < _startedAt[static_cast<std::size_t>(chosen)]) chosen = i;
    }
    const unsigned source = _sources[static_cast<std::size_t>(chosen)];
    // OpenAL refuses a new buffer on a source that is playing or paused.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, AL_FALSE);
    alSourcef(source, AL_GAIN, Gain(volume));
    alSourcePlay(source);
    _startedAt[static_cast<std::size_t>(chosen)] = ++_starts;
}

void WebAudioDevice::StartVoice(VoiceId voice, const AudioClip& clip, float volume, bool loop, int /*frame*/) {
    if (_context == nullptr) {
        if (!_opened || _unlocked) return;
        // Locked: kept for the unlock, in the voice's own place or a free one (replacing what it played).
        WaitingVoice* slot = nullptr;
        for (WaitingVoice& waiting : _waiting) {
            if (waiting.clip != nullptr && waiting.voice == voice) slot = &waiting;
        }
        for (WaitingVoice& waiting : _waiting) {
            // Reached without a slot only when the voice has no place yet; if all places are
            // taken, the new voice is dropped.
            if (slot == nullptr && waiting.clip == nullptr) slot = &waiting;
        }
        if (slot != nullptr) *slot = {voice, &clip, volume, loop};
        return;
    }
    // A voice started again reuses its own source, so one id never sounds twice.
    int index = SourceOfVoice(voice);
    if (index < 0) index = SourceOfVoice(0);
    if (index < 0) {
        // Every voice source is taken: the voice that is no longer sounding gives its place.
        for (int i = 0; i < VoiceSources && index < 0; ++i) {
            // A voice that ended by itself keeps its id on the source until it is stopped or
            // replaced here.
            if (!IsPlaying(_sources[static_cast<std::size_t>(i)])) index = i;
        }
        if (index < 0) return;
    }
    const unsigned buffer = BufferFor(clip);
    // Leaving before the source is touched lets whatever it was playing go on.
    if (buffer == 0) return;
    _voiceOnSource[static_cast<std::size_t>(index)] = voice;
    const unsigned source = _sources[static_cast<std::size_t>(index)];
    alSourceRewind(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, Gain(volume));
    // While paused the voice waits at its start (rewound: AL_INITIAL) until the pause ends.
    if (!_paused) alSourcePlay(source);
}

void WebAudioDevice::StopVoice(VoiceId voice) {
    for (WaitingVoice& waiting : _waiting) {
        // Also forgets a voice still waiting, or it would start at the unlock after being stopped.
        if (waiting.voice == voice) waiting = {};
    }
    if (_context == nullptr) return;
    const int index = SourceOfVoice(voice);
    if (index < 0) return;
    alSourceStop(_sources[static_cast<std::size_t>(index)]);
    _voiceOnSource[static_cast<std::size_t>(index)] = 0;
}

void WebAudioDevice::SetPaused(bool paused) {
    if (_paused == paused) return;
    // Recorded even without a context, so that voices started at the unlock respect a pause made
    // earlier.
    _paused = paused;
    if (_context == nullptr) return;
    for (int i = 0; i < Sources; ++i) {
        const unsigned source = _sources[static_cast<std::size_t>(i)];
        if (i >= VoiceSources) {
            if (paused) alSourceStop(source);  // one-shots under way are cut
        } else if (_voiceOnSource[static_cast<std::size_t>(i)] != 0) {
            if (paused && IsPlaying(source)) {
                alSourcePause(source);
            } else if (!paused) {
                ALint state = AL_STOPPED;
                alGetSourcei(source, AL_SOURCE_STATE, &state);
                // A voice that had finished is AL_STOPPED and stays silent; only paused ones and
                // those started during the pause play.
                if (state == AL_PAUSED || state == AL_INITIAL) alSourcePlay(source);
            }
        }
    }
}

} // namespace Platform
