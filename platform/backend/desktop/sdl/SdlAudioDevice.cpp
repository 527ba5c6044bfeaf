#include "platform/backend/desktop/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Log.h"

namespace Platform {
namespace {

constexpr int OneShotGroup = 1;

int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

void WarnSilent(const std::string& why) { Log::Warning("Audio: " + why + "; the game plays silently"); }

// ALSA (which SDL loads for its ALSA driver) writes every step that failed to stderr, a handful of lines
// when there is no sound card, before SDL hands the failure back. SDL's error names it, and the game says
// it once in its own warning, so ALSA's own lines are dropped.
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

} // namespace

SdlAudioDevice::~SdlAudioDevice() { Close(); }

void SdlAudioDevice::Open() {
    if (_open || _subsystemStarted) return;  // opened once
    snd_lib_error_set_handler(&DropAlsaMessage);  // the process's one ALSA, the one SDL loads too
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        WarnSilent(std::string("no sound device (") + SDL_GetError() + ")");
        return;
    }
    _subsystemStarted = true;
    if (Mix_OpenAudio(AudioClip::SampleRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        WarnSilent(std::string("no sound device could be opened (") + Mix_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _subsystemStarted = false;
        return;
    }
    _open = true;
    Mix_AllocateChannels(MixChannels);
    Mix_ReserveChannels(VoiceChannels);
    Mix_GroupChannels(VoiceChannels, MixChannels - 1, OneShotGroup);
    const char* driver = SDL_GetCurrentAudioDriver();
    _audible = driver == nullptr || std::strcmp(driver, "dummy") != 0;
    // The dummy driver takes the sound and plays nothing: the mixer stays open, so nothing else changes.
    if (!_audible) WarnSilent("no sound device (SDL's dummy audio driver)");
}

void SdlAudioDevice::Close() {
    if (_open) {
        Mix_HaltChannel(-1);
        for (const PreparedClip& p : _prepared) Mix_FreeChunk(static_cast<Mix_Chunk*>(p.chunk));
        _prepared.clear();
        Mix_CloseAudio();
        _open = false;
    }
    if (_subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _subsystemStarted = false;
    }
}

void* SdlAudioDevice::ChunkFor(const AudioClip& clip) {
    for (const PreparedClip& p : _prepared) {
        if (p.clipId == clip.Id()) return p.chunk;
    }
    // The mixer converts a WAV image to the device's format and keeps its own copy.
    const std::vector<std::uint8_t> wav = WavFile::Encode(clip);
    SDL_RWops* stream = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    Mix_Chunk* chunk = stream != nullptr ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    if (chunk == nullptr) {
        Log::Error("Audio: the clip " + clip.GetName() + " could not be prepared (" + Mix_GetError() + ")");
        return nullptr;
    }
    _prepared.push_back({clip.Id(), chunk});
    return chunk;
}

void SdlAudioDevice::Prepare(const AudioClip& clip) {
    if (_open) ChunkFor(clip);
}

void SdlAudioDevice::PlayOneShot(const AudioClip& clip, float volume, int /*frame*/) {
    if (!_open || _paused) return;
    auto* chunk = static_cast<Mix_Chunk*>(ChunkFor(clip));
    if (chunk == nullptr) return;
    int channel = Mix_GroupAvailable(OneShotGroup);
    if (channel < 0) {
        channel = Mix_GroupOldest(OneShotGroup);
        if (channel < 0) return;
        Mix_HaltChannel(channel);
    }
    Mix_Volume(channel, MixVolume(volume));
    Mix_PlayChannel(channel, chunk, 0);
}

int SdlAudioDevice::ChannelOf(VoiceId voice) const {
    for (int i = 0; i < VoiceChannels; ++i) {
        if (_voiceOnChannel[i] == voice) return i;
    }
    return -1;
}

void SdlAudioDevice::StartVoice(VoiceId voice, const AudioClip& clip, float volume, bool loop, int /*frame*/) {
    if (!_open) return;
    auto* chunk = static_cast<Mix_Chunk*>(ChunkFor(clip));
    if (chunk == nullptr) return;
    int channel = ChannelOf(voice);
    if (channel < 0) {
        // A free voice channel: never given out, or its voice played once and has finished.
        for (int i = 0; i < VoiceChannels && channel < 0; ++i) {
            if (_voiceOnChannel[i] == 0 || Mix_Playing(i) == 0) channel = i;
        }
    }
    if (channel < 0) {
        Log::Warning("Audio: every voice channel is in use; " + clip.GetName() + " does not play");
        return;
    }
    _voiceOnChannel[channel] = voice;
    Mix_HaltChannel(channel);
    Mix_Volume(channel, MixVolume(volume));
    Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
    if (_paused) Mix_Pause(channel);
}

void SdlAudioDevice::StopVoice(VoiceId voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    if (_open) Mix_HaltChannel(channel);
    _voiceOnChannel[channel] = 0;
}

void SdlAudioDevice::SetPaused(bool paused) {
    _paused = paused;
    if (!_open) return;
    if (paused) {
        Mix_HaltGroup(OneShotGroup);
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

} // namespace Platform
