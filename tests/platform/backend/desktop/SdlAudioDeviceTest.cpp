/*
 * Runs the SDL audio device without real sound hardware, in two states: opened on SDL's dummy
 * driver, and not opened because the driver name is unknown. SDL reads the driver from the
 * environment, so each test sets the variable before Open. In both states the playing calls must
 * go quietly, with one warning in all and no error.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/backend/desktop/sdl/SdlAudioDevice.h"
#include "support/TestWorld.h"

namespace {
using Platform::SdlAudioDevice;

// ctest runs each case in its own process, so the driver chosen through the environment is this case's.
class SdlAudioDeviceTest : public Testing::TestWorld {
protected:
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        TestWorld::TearDown();
    }
    Platform::AudioClip clip{"beep", std::vector<float>(441, 0.2f)};
};

TEST_F(SdlAudioDeviceTest, TheDummyDriverWarnsOnceAndEverythingPlaysSilently) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudioDevice device;
    device.Open();
    device.Open();  // opened once
    ASSERT_TRUE(device.IsOpen());
    EXPECT_FALSE(device.IsAudible());
    EXPECT_EQ(CountLogged(Platform::LogType::Warning), 1);

    device.Prepare(clip);
    // Four shots more than there are channels, so the last ones find them all taken; that must not
    // log an error.
    for (int i = 0; i < SdlAudioDevice::MixChannels + 4; ++i) device.PlayOneShot(clip, 0.5f, 1);  // more than the channels
    device.StartVoice(7, clip, 1.0f, true, 1);
    device.SetPaused(true);
    device.PlayOneShot(clip, 1.0f, 2);
    device.SetPaused(false);
    device.StopVoice(7);
    device.StopVoice(99);  // never started
    EXPECT_EQ(CountLogged(Platform::LogType::Error), 0);
    device.Close();
    EXPECT_FALSE(device.IsOpen());
}

TEST_F(SdlAudioDeviceTest, NoDeviceMeansOneWarningAndSilence) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudioDevice device;
    device.Open();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(device.IsAudible());
    device.PlayOneShot(clip, 1.0f, 1);
    device.StartVoice(1, clip, 1.0f, true, 1);
    device.SetPaused(true);
    // The warning comes from the failed Open; the three calls after it add none.
    EXPECT_EQ(CountLogged(Platform::LogType::Warning), 1);
    EXPECT_EQ(CountLogged(Platform::LogType::Error), 0);
}

} // namespace
