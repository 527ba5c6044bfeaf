/*
 * Plays game events into the sound controller and checks which clips reach a test device, at what
 * volume and in which frame. The first fixture works in the runner's world: a test makes its
 * requests, calls Frame, which steps the engine and then flushes the audio, and reads the device's
 * list. The second launches a smaller world twice on one preferences directory, to show that
 * muting outlives a restart. The pause flag, the singletons and the game events are static, so
 * both fixtures reset static state around their tests.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../player/RunnerTestWorld.h"
#include "framework/utils/EncryptionHelper.h"
#include "game/audio/AudioController.h"
#include "game/config/Game.h"
#include "game/flow/GameManager.h"
#include "game/progression/SaveDataManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/storage/PreferencesStore.h"
#include "support/EventRaiser.h"
#include "support/SoundRig.h"

namespace {
using Platform::AudioSystem;
using Velk::Games::Skarn::AudioController;
using Velk::Games::Skarn::GameManager;
using Velk::Games::Skarn::SaveDataManager;
using Strings = std::vector<std::string>;

// The runner's world (game manager, input, runner, player record) with the game's sound objects.
class AudioControllerTest : public Testing::RunnerTestWorld {
protected:
    // The base world comes first because the sound objects are built around its runner. The
    // closing Frame gives the new objects one step before the test body starts.
    void SetUp() override {
        RunnerTestWorld::SetUp();
        {
            Platform::Engine::BuildScope scope;
            sound.Build(runner);
        }
        Frame();
    }
    // The start and end events are static and outlive this world, so they are reset after it is
    // gone and before the next test builds its own.
    void TearDown() override {
        RunnerTestWorld::TearDown();
        Testing::EventRaiser::Reset(GameManager::OnStartGame());
        Testing::EventRaiser::Reset(GameManager::OnEndGame());
    }
    // One frame with its audio stage.
    void Frame() {
        Step();
        Testing::SoundRig::Flush();
    }
    // The settings' sound button: the switch, then the button sound.
    void PressSoundButton() {
        // The order decides what is heard: the press that mutes has already paused the audio when
        // it asks for its click, while the press that unmutes asks with the sound back on.
        sound.controller->ToggleAudio();
        sound.controller->PlayButtonSound();
    }

    Testing::SoundRig sound;
};

// One tap for the start and four for the lane requests make five. Right lowers the lane number and
// the run ends in lane -1, where the last request changes nothing. The total of five plays shows
// that no other clip was mixed in.
TEST_F(AudioControllerTest, StartingARunTapsOnceAndEveryLaneRequestTapsAgain) {
    manager->StartGame();
    Frame();
    EXPECT_EQ(sound.Played(), Strings{"Tap"});
    Left();
    Frame();
    Right();
    Frame();
    Right();
    Frame();
    Right();  // the outer lane: the runner stays, the request still taps
    Frame();
    EXPECT_EQ(runner->CurrentLane(), -1);
    EXPECT_EQ(sound.Count("Tap"), 5);
    EXPECT_EQ(sound.Played().size(), 5u);
}

// All three requests fall before a single Frame, so the equal frame numbers of the first and last
// play show that a later sound does not replace an earlier one.
TEST_F(AudioControllerTest, TwoSoundsAskedForInOneFrameBothPlay) {
    manager->StartGame();
    Left();
    save->SetGems(save->GetGems() + 1);
    Frame();
    EXPECT_EQ(sound.Played(), (Strings{"Tap", "Tap", "GemObtained"}));
    const auto plays = sound.device.Plays();
    EXPECT_EQ(plays.front().frame, plays.back().frame);
}

// The crash event is raised directly, without an obstacle. Play 0 is the start's tap and play 1
// the crash, each compared with the volume of its own slot.
TEST_F(AudioControllerTest, ACrashPlaysTheGameOverSoundAndEachSlotItsOwnVolume) {
    manager->StartGame();
    Testing::EventRaiser::Raise(runner->OnCrashing());
    Frame();
    EXPECT_EQ(sound.Played(), (Strings{"Tap", "GameOver"}));
    const auto plays = sound.device.Plays();
    EXPECT_FLOAT_EQ(plays[0].volume, sound.sounds->Tap.VolumeScale);
    EXPECT_FLOAT_EQ(plays[1].volume, sound.sounds->GameOver.VolumeScale);
}

// A purchase lowers the balance through the Gems setter: the gem sound, and no button sound.
TEST_F(AudioControllerTest, EveryGemChangeGainOrSpendingPlaysTheGemSound) {
    save->SetGems(500);
    Frame();
    save->SetGems(save->GetGems() - 300);  // a hero bought
    Frame();
    save->SetGems(save->GetGems());  // set to the same value: still a change raised
    Frame();
    EXPECT_EQ(sound.Played(), (Strings{"GemObtained", "GemObtained", "GemObtained"}));
    EXPECT_EQ(sound.Count("ButtonClick"), 0);
}

// After unmuting, the list holds one click alone: the sounds asked for during the pause were
// dropped, not held back to be played later.
TEST_F(AudioControllerTest, WhileMutedNothingIsHeardAndTheUnmutingPressIs) {
    PressSoundButton();
    EXPECT_TRUE(AudioSystem::IsPaused());
    EXPECT_TRUE(save->GetAudioMuted());
    manager->StartGame();
    Left();
    save->SetGems(3);
    Frame();
    sound.controller->PlayErrorSound();
    sound.controller->PlayLevelUpSound();
    Frame();
    EXPECT_EQ(sound.device.TotalPlays(), 0) << "the muting press and everything after it is silent";

    PressSoundButton();
    Frame();
    EXPECT_FALSE(AudioSystem::IsPaused());
    EXPECT_FALSE(save->GetAudioMuted());
    EXPECT_EQ(sound.Played(), Strings{"ButtonClick"}) << "only the unmuting press";
}

// The flag starts true and the pause off. The first toggle turns the pause on and leaves the flag
// true; a switch that flipped the flag would have made it false.
TEST_F(AudioControllerTest, TheSwitchFollowsTheAudioPauseNotTheStoredFlag) {
    save->SetAudioMuted(true);  // out of step with the pause, which is off
    sound.controller->ToggleAudio();
    EXPECT_TRUE(AudioSystem::IsPaused());
    EXPECT_TRUE(save->GetAudioMuted());
    sound.controller->ToggleAudio();
    EXPECT_FALSE(AudioSystem::IsPaused());
    EXPECT_FALSE(save->GetAudioMuted());
}

// Notes, in its first Update, whether the audio was paused and asks for a sound.
class FirstFrameProbe final : public Platform::Script {
public:
    void Update() override {
        // Later frames must not overwrite the first reading or ask for a second tap.
        if (_updates++ > 0) return;
        pausedAtFirstUpdate = AudioSystem::IsPaused();
        AudioController::Instance()->PlayTapSound();
    }
    bool pausedAtFirstUpdate = false;

private:
    int _updates = 0;
};

// The record, the game manager and the sound objects on a real preferences store, launched twice as
// two starts of the app would.
class AudioRestartTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir = (std::filesystem::temp_directory_path() / ("skarn-audio-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dir);
        Velk::Utils::EncryptionHelper::ResetToDefaults();
        ResetStatics();
        ASSERT_TRUE(Store().Open(dir));
    }
    void TearDown() override {
        TestWorld::TearDown();
        ResetStatics();
        Store().Close();
        std::filesystem::remove_all(dir);
    }
    // Does for the singletons and static events what the end of a process would, so a second
    // launch in this process cannot find the first one's objects.
    static void ResetStatics() {
        SaveDataManager::ResetForTests();
        Testing::EventRaiser::Reset(SaveDataManager::OnGemsChange());
        GameManager::ResetForTests();
        Testing::EventRaiser::Reset(GameManager::OnStartGame());
        Testing::EventRaiser::Reset(GameManager::OnEndGame());
    }
    static Platform::PreferencesStore& Store() { return Platform::PreferencesStore::Shared(); }

    void Launch() {
        {
            Platform::Engine::BuildScope scope;
            Make("GameDef")->AddComponent<Velk::Games::Skarn::Game>()->charactersShopData.resize(1);
            save = Make("SaveDataManager")->AddComponent<SaveDataManager>();
            Make("GameManager")->AddComponent<GameManager>();
            sound.Build();
            probe = Make("Probe")->AddComponent<FirstFrameProbe>();
        }
        Step();
        Testing::SoundRig::Flush();
    }
    void Relaunch() {
        // The quit must come while the old objects still exist, since the manager saves its record
        // on it.
        Platform::Engine::Get().SendApplicationQuit();
        Platform::Engine::Get().Reset();
        ResetStatics();
        Testing::SoundRig::ResetStatics();
        AudioSystem::Reset();  // a new process starts with sound on
        AudioSystem::SetDevice(&sound.device);
        // Emptied so that the plays counted afterwards belong to the new launch alone.
        sound.device.Clear();
        ASSERT_TRUE(Store().Open(dir));
        Launch();
    }

    std::string dir;
    Testing::SoundRig sound;
    // Set by Launch, so after a Relaunch this and the probe refer to the new objects.
    SaveDataManager* save = nullptr;
    FirstFrameProbe* probe = nullptr;
};

// Relaunch turns the sound on again, so a pause seen by the probe can only come from the stored
// record. The probe's tap request backs this up: one tap when unmuted, no play when muted.
TEST_F(AudioRestartTest, AfterMutingAndRestartingThePauseIsSetBeforeTheFirstFrame) {
    Launch();
    EXPECT_FALSE(probe->pausedAtFirstUpdate);
    EXPECT_EQ(sound.Played(), Strings{"Tap"});
    sound.controller->ToggleAudio();
    ASSERT_TRUE(save->Save());

    Relaunch();
    EXPECT_TRUE(save->GetAudioMuted());
    EXPECT_TRUE(probe->pausedAtFirstUpdate);
    EXPECT_EQ(sound.device.TotalPlays(), 0);

    sound.controller->ToggleAudio();  // unmuted, and the record saved by the quit
    Relaunch();
    EXPECT_FALSE(save->GetAudioMuted());
    EXPECT_FALSE(probe->pausedAtFirstUpdate);
    EXPECT_EQ(sound.Played(), Strings{"Tap"});
}

} // namespace
