#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/sound/SoundManager.h"
#include "game/audio/AudioController.h"
#include "game/player/PlayerController.h"
#include "game/audio/Sounds.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/RecordingAudioDevice.h"
#include "platform/scene/GameObject.h"

namespace Testing {

// The game's sound objects (sound manager, six small clips named after their slots, audio controller)
// playing into a recording device. Build them inside a build scope, after the save data and the game
// manager; what was played reaches the device in the frame's audio stage (Flush).
class SoundRig {
public:
    SoundRig() {
        ResetStatics();
        Platform::AudioSystem::Reset();
        Platform::AudioSystem::SetDevice(&device);
    }
    ~SoundRig() {
        Platform::AudioSystem::Reset();
        ResetStatics();
    }
    SoundRig(const SoundRig&) = delete;
    SoundRig& operator=(const SoundRig&) = delete;

    void Build(Velk::Games::Skarn::PlayerController* runner = nullptr) {
        using namespace Velk::Games::Skarn;
        manager = Platform::GameObject::Create("SoundManager")->AddComponent<Velk::Sound::SoundManager>();
        sounds = Platform::GameObject::Create("Sounds")->AddComponent<Sounds>();
        for (std::size_t i = 0; i < Sounds::SlotCount; ++i) {
            sounds->Slot(i).AudioClip = std::make_shared<Platform::AudioClip>(Sounds::SlotNames[i], std::vector<float>(8, 0.1f));
            sounds->Slot(i).VolumeScale = 0.5f + 0.05f * static_cast<float>(i);
        }
        controller = Platform::GameObject::Create("AudioController")->AddComponent<AudioController>();
        controller->_runner = runner;
    }

    // The audio stage of a frame, for tests that raise events between frames.
    static void Flush() { Platform::AudioSystem::Flush(); }

    // Slot names of the one-shots the device was handed, oldest first.
    std::vector<std::string> Played() const {
        std::vector<std::string> names;
        for (const auto& play : device.Plays()) names.push_back(SlotOf(play.clip));
        return names;
    }
    int Count(const std::string& slot) const {
        int n = 0;
        for (const auto& play : device.Plays()) n += SlotOf(play.clip) == slot ? 1 : 0;
        return n;
    }

    static void ResetStatics() {
        Velk::Sound::SoundManager::ResetForTests();
        Velk::Games::Skarn::Sounds::ResetForTests();
        Velk::Games::Skarn::AudioController::ResetForTests();
    }

    Platform::RecordingAudioDevice device;
    Velk::Sound::SoundManager* manager = nullptr;
    Velk::Games::Skarn::Sounds* sounds = nullptr;
    Velk::Games::Skarn::AudioController* controller = nullptr;

private:
    std::string SlotOf(const Platform::AudioClip* clip) const {
        for (std::size_t i = 0; i < Velk::Games::Skarn::Sounds::SlotCount; ++i) {
            if (sounds->Slot(i).AudioClip.get() == clip) return Velk::Games::Skarn::Sounds::SlotNames[i];
        }
        return "?";
    }
};

} // namespace Testing
