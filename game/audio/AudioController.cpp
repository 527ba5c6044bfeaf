/*
 * Connects game events to sound effects and keeps the global audio pause in step with the stored
 * mute flag. Start applies the flag first and then subscribes; OnDestroy takes the same
 * subscriptions back. Both the event handlers and direct calls end in PlaySlot, which passes the
 * chosen entry of Sounds to the SoundManager.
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
// Takes a pointer to a member of Sounds, so the Sounds instance is looked up at the moment of
// playing and not when the handler is registered.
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
    GameManager::OnEndGame.Add(this, &AudioController::PlayGameOverSound);
    GameManager::OnStartGame.Add(this, &AudioController::PlayTapSound);
    if (PlayerController* runner = _runner.Get()) runner->OnChangeLane.Add(this, &AudioController::PlayTapSound);
    SaveDataManager::OnGemsChange.Add(this, &AudioController::PlayGemSound);
}

// The controller lives as long as the app; this only matters when the engine is reset in-process, where
// the class-wide events outlive it.
void AudioController::OnDestroy() {
    GameManager::OnEndGame.Remove(this, &AudioController::PlayGameOverSound);
    GameManager::OnStartGame.Remove(this, &AudioController::PlayTapSound);
    SaveDataManager::OnGemsChange.Remove(this, &AudioController::PlayGemSound);
    // OnChangeLane is reached through the runner instance, so there is nothing to remove once the
    // reference gives null.
    if (PlayerController* runner = _runner.Get()) runner->OnChangeLane.Remove(this, &AudioController::PlayTapSound);
    SingletonMonobehaviour::OnDestroy();
}

void AudioController::ToggleAudio() {
    // The new state is the opposite of the current pause: paused now gives muted false, which
    // resumes the audio.
    const bool muted = !Platform::AudioSystem::IsPaused();
    Platform::AudioSystem::SetPaused(muted);
    SaveDataManager::Instance()->SetAudioMuted(muted);
}

} // namespace Velk::Games::Skarn
