/*
 * Makes no sound; it records each one-shot and voice start in a fixed ring, with the pause state
 * at that moment. _total both counts the plays and picks the next slot, and Plays uses it to find
 * the oldest one kept. Active voices are tracked separately by StartVoice and StopVoice.
 */
#include "platform/backend/headless/RecordingAudioDevice.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"

namespace Platform {

void RecordingAudioDevice::PlayOneShot(const AudioClip& clip, float volume, int frame) {
    Record(Play{&clip, clip.Id(), volume, frame, true, false, _paused});
}

void RecordingAudioDevice::StartVoice(VoiceId voice, const AudioClip& clip, float volume, bool loop, int frame) {
    // A voice that is started again while active stays listed once.
    if (std::find(_activeVoices.begin(), _activeVoices.end(), voice) == _activeVoices.end()) _activeVoices.push_back(voice);
    Record(Play{&clip, clip.Id(), volume, frame, false, loop, _paused});
}

void RecordingAudioDevice::StopVoice(VoiceId voice) {
    const auto it = std::find(_activeVoices.begin(), _activeVoices.end(), voice);
    if (it != _activeVoices.end()) _activeVoices.erase(it);
}

// Returns the kept plays, oldest first. If the capacity were 4 and 6 plays had been recorded,
// first would be 2 and the slots read 2, 3, 0, 1.
std::vector<RecordingAudioDevice::Play> RecordingAudioDevice::Plays() const {
    const auto kept = static_cast<std::size_t>(std::min<long long>(_total, static_cast<long long>(RecordCapacity)));
    std::vector<Play> out;
    out.reserve(kept);
    const auto first = static_cast<std::size_t>(_total) - kept;
    for (std::size_t i = 0; i < kept; ++i) out.push_back(_ring[(first + i) % RecordCapacity]);
    return out;
}

// The ring's old entries stay in place but are out of reach, since Plays goes by _total. The pause
// state is kept.
void RecordingAudioDevice::Clear() {
    _total = 0;
    _activeVoices.clear();
}

// Once the ring is full, this overwrites the oldest play.
void RecordingAudioDevice::Record(const Play& play) {
    _ring[static_cast<std::size_t>(_total) % RecordCapacity] = play;
    ++_total;
}

} // namespace Platform
