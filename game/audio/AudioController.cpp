/*
 * Turns signals of the run, the runner and the gem count, and direct calls, into sounds: a Play
 * method names a member of Sounds, and PlaySlot hands that sound to the SoundManager.
 */
#include "game/audio/AudioController.h"

#include "framework/sound/SoundManager.h"
#include "game/audio/Sounds.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/progression/SaveDataManager.h"
#include "platform/audio/AudioSystem.h"

namespace Velk::Games::Skarn {
namespace {
// Takes a pointer to member, so the Sounds object is looked up when a sound is played and the
// subscriptions made in Start do not need it yet.
void PlaySlot(Velk::Sound::SoundData Sounds::*slot) {
    Velk::Sound::SoundManager::Instance()->Play(Sounds::Instance()->*slot);
}
} // namespace

void AudioController::PlayButtonSound() { PlaySlot(&Sounds::ButtonClick); }
void AudioController::PlayGemSound() { PlaySlot(&Sounds::GemObtained); }
void AudioController::PlayErrorSound() { PlaySlot(&Sounds::Error); }
void AudioController::PlayLevelUpSound() { PlaySlot(&Sounds::LevelUp); }
void AudioController::PlayTapSound() { PlaySlot(&Sounds::Tap); }
void AudioController::PlayGameOverSound() { PlaySlot(&Sounds::GameOver); }

void AudioController::Start() {
    Platform::AudioSystem::SetPaused(SaveDataManager::Instance()->GetAudioMuted());
    _connections[0] = GameManager::OnEndGame().Connect(this, &AudioController::PlayGameOverSound);
    _connections[1] = GameManager::OnStartGame().Connect(this, &AudioController::PlayTapSound);
    // Without a runner, slot 2 keeps its default-constructed connection.
    if (PlayerController* runner = _runner.Get()) _connections[2] = runner->OnChangeLane().Connect(this, &AudioController::PlayTapSound);
    _connections[3] = SaveDataManager::OnGemsChange().Connect(this, &AudioController::PlayGemSound);
}

void AudioController::ToggleAudio() {
    // IsPaused is read before SetPaused changes it; the same value then goes to the record, so the
    // two agree afterwards.
    const bool muted = !Platform::AudioSystem::IsPaused();
    Platform::AudioSystem::SetPaused(muted);
    SaveDataManager::Instance()->SetAudioMuted(muted);
}

} // namespace Velk::Games::Skarn
