/*
 * Plays sounds through the sound manager and checks what a recording device receives after
 * AudioSystem::Flush. One-shots share a single main source, each with its own volume factor, while
 * each loop gets a source of its own at full volume. All these sources sit in the persistent
 * scene. The manager and the audio system hold global state, so the fixture resets both before and
 * after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/sound/SoundManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/RecordingAudioDevice.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/TestWorld.h"

namespace {
using Velk::Sound::SoundData;
using Velk::Sound::SoundManager;

class SoundManagerTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The order matters: old state is cleared, then the recorder is set as the device, and
        // only then is the manager built, so the manager never starts against a device left by
        // another test.
        SoundManager::ResetForTests();
        Platform::AudioSystem::Reset();
        Platform::AudioSystem::SetDevice(&device);
        {
            // The inner block ends the build scope before Step, so that the first frame runs on a
            // finished object.
            Platform::Engine::BuildScope scope;
            manager = Make("SoundManager")->AddComponent<SoundManager>();
        }
        Step();
    }
    void TearDown() override {
        // The audio system was given the address of the device member, so it is reset here, while
        // that member is still alive.
        Platform::AudioSystem::Reset();
        SoundManager::ResetForTests();
        TestWorld::TearDown();
    }
    // Each call makes a new clip, so the tests tell sounds apart by clip address. The samples
    // themselves are not checked.
    static SoundData Sound(const char* name, float volumeScale) {
        return {std::make_shared<Platform::AudioClip>(name, std::vector<float>(8, 0.1f)), volumeScale};
    }

    Platform::RecordingAudioDevice device;
    SoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, OneShotsShareTheMainSourceAtTheirVolumeFactor) {
    Platform::AudioSource* main = manager->MainAudioSource();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetGameObject().GetScene()->GetName(), Platform::SceneManager::PersistentSceneName);
    const SoundData quiet = Sound("quiet", 0.3f);
    const SoundData full = Sound("full", 1.0f);
    // The order quiet, full, quiet shows that the factor belongs to the single play: after 0.3 the
    // next one is at 1.0, so nothing sticks to the shared source.
    manager->Play(quiet);
    manager->Play(full);
    manager->Play(quiet);
    Platform::AudioSystem::Flush();
    const auto plays = device.Plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].clip, quiet.AudioClip.get());
    EXPECT_FLOAT_EQ(plays[0].volume, 0.3f);
    EXPECT_FLOAT_EQ(plays[1].volume, 1.0f);
    EXPECT_EQ(plays[2].clip, quiet.AudioClip.get());
    EXPECT_EQ(manager->MainAudioSource(), main);
    EXPECT_TRUE(manager->LoopAudioSources().empty()) << "no source is made per one-shot";
}

TEST_F(SoundManagerTest, EachLoopGetsAPersistentSourceOfItsOwnAtFullVolume) {
    // Both factors lie well below 1, so a recorded volume of 1.0 proves that loops ignore them.
    const SoundData first = Sound("wind", 0.2f);
    const SoundData second = Sound("hum", 0.4f);
    manager->PlayLooped(first);
    manager->PlayLooped(second);
    Platform::AudioSystem::Flush();
    // Sources are kept in the order of the PlayLooped calls, so index 0 is "wind" and index 1 is
    // "hum".
    const auto& sources = manager->LoopAudioSources();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_NE(sources[0], manager->MainAudioSource());
    EXPECT_NE(sources[0], sources[1]);
    EXPECT_EQ(sources[0]->GetClip(), first.AudioClip);
    EXPECT_EQ(sources[1]->GetClip(), second.AudioClip);
    for (auto* source : sources) {
        EXPECT_TRUE(source->GetLoop());
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_EQ(source->GetGameObject().GetScene()->GetName(), Platform::SceneManager::PersistentSceneName);
    }
    const auto plays = device.Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_TRUE(plays[0].loop && plays[1].loop);
    EXPECT_FLOAT_EQ(plays[0].volume, 1.0f) << "the volume factor is not applied to loops";
    // Two active voices mean that the second loop did not replace the first.
    EXPECT_EQ(device.ActiveVoices().size(), 2u);
}

} // namespace
