/*
 * Checks that sounds requested from an AudioSource reach the audio device when and how they
 * should, and that a clip encodes to a correct WAV file. A request made on the source waits until
 * AudioSystem::Flush hands it on; the recording device then notes clip, volume, frame and voice,
 * which the tests read back. AudioSystem is shared static state, so the fixture resets it around
 * each test. The last test needs no fixture, as it only looks at encoded bytes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavFile.h"
#include "platform/backend/headless/RecordingAudioDevice.h"
#include "support/AllocationProbe.h"
#include "support/TestWorld.h"

namespace {
using Platform::AudioClip;
using Platform::AudioSource;
using Platform::AudioSystem;

// One audio source on a scene object, playing into a recording device; Frame() runs a frame and its
// audio stage.
class AudioSourceTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        AudioSystem::Reset();
        AudioSystem::SetDevice(&device);
        source = Make("Speaker")->AddComponent<AudioSource>();
    }
    void TearDown() override {
        // The system was given the address of this fixture's device, so it is reset here, while
        // that member is still alive.
        AudioSystem::Reset();
        TestWorld::TearDown();
    }
    void Frame() {
        Step();
        AudioSystem::Flush();
    }
    static std::shared_ptr<const AudioClip> Clip(const char* name) {
        return std::make_shared<AudioClip>(name, std::vector<float>(16, 0.25f));
    }

    Platform::RecordingAudioDevice device;
    // Owned by the scene object made in SetUp, so it must not be used once that object is
    // destroyed.
    AudioSource* source = nullptr;
    std::shared_ptr<const AudioClip> a = Clip("a");
    std::shared_ptr<const AudioClip> b = Clip("b");
};

TEST_F(AudioSourceTest, OneShotsOfOneFrameAllReachTheDeviceInOrderInTheAudioStage) {
    source->Volume = 0.5f;
    // Runs a frame without its audio stage, so the plays below are expected to carry frame number
    // 1.
    Step();
    source->PlayOneShot(a, 0.8f);
    source->PlayOneShot(b);
    source->PlayOneShot(a, 4.0f);
    EXPECT_EQ(device.TotalPlays(), 0) << "nothing before the audio stage";
    AudioSystem::Flush();
    const auto plays = device.Plays();
    // Fatal on a mismatch, because the loop uses the same index for the three expected entries.
    ASSERT_EQ(plays.size(), 3u);
    // With the source at 0.5, the factors 0.8, 1 and 4 give 0.4, 0.5 and 2.0, and the last is cut
    // to 1.0.
    const struct {
        const AudioClip* clip;
        float volume;
    } expected[] = {{a.get(), 0.4f}, {b.get(), 0.5f}, {a.get(), 1.0f}};
    for (std::size_t i = 0; i < plays.size(); ++i) {
        EXPECT_EQ(plays[i].clip, expected[i].clip) << i;
        EXPECT_FLOAT_EQ(plays[i].volume, expected[i].volume) << i << ": source volume times the factor, at most 1";
        EXPECT_EQ(plays[i].frame, 1) << i;
        EXPECT_TRUE(plays[i].oneShot);
    }
    EXPECT_EQ(a->TimesPlayed(), 2);
    EXPECT_EQ(b->TimesPlayed(), 1);
}

TEST_F(AudioSourceTest, WhilePausedNothingPlaysAndNothingAskedForPlaysAfterwards) {
    source->PlayOneShot(a);  // waiting for the audio stage when the pause comes
    AudioSystem::SetPaused(true);
    EXPECT_TRUE(device.IsPaused());
    source->PlayOneShot(b);
    Frame();
    Frame();
    EXPECT_EQ(device.TotalPlays(), 0);

    AudioSystem::SetPaused(false);
    EXPECT_FALSE(device.IsPaused());
    // No new request precedes this frame, so any play here would be one kept back from the pause.
    Frame();
    EXPECT_EQ(device.TotalPlays(), 0) << "what was asked for during the pause is gone";
    source->PlayOneShot(b);
    Frame();
    ASSERT_EQ(device.TotalPlays(), 1);
    EXPECT_EQ(device.Plays()[0].clip, b.get());
    // The clip was asked for once but dropped, and its counter follows plays, not requests.
    EXPECT_EQ(a->TimesPlayed(), 0);
}

TEST_F(AudioSourceTest, ALoopedClipPlaysUntilStoppedHoldsThroughAPauseAndStopsWithItsSource) {
    source->SetClip(a);
    source->SetLoop(true);
    source->Volume = 0.7f;
    source->Play();
    Frame();
    ASSERT_EQ(device.TotalPlays(), 1);
    EXPECT_TRUE(device.Plays()[0].loop);
    EXPECT_FALSE(device.Plays()[0].oneShot);
    EXPECT_FLOAT_EQ(device.Plays()[0].volume, 0.7f);
    EXPECT_EQ(device.ActiveVoices().size(), 1u);

    AudioSystem::SetPaused(true);
    Frame();
    AudioSystem::SetPaused(false);
    EXPECT_EQ(device.ActiveVoices().size(), 1u) << "a loop is held, not dropped, by the pause";

    source->Stop();
    EXPECT_TRUE(source->GetLoop());
    // Stop shows on the source at once, while the device's voice is only checked after the next
    // audio stage.
    EXPECT_FALSE(source->IsPlaying());
    Frame();
    EXPECT_TRUE(device.ActiveVoices().empty());

    source->Play();
    Frame();
    EXPECT_EQ(device.ActiveVoices().size(), 1u);
    // The source goes with its object and is not touched again; two frames are allowed for the
    // voice to end.
    Platform::Destroy(&source->GetGameObject());
    Frame();
    Frame();
    EXPECT_TRUE(device.ActiveVoices().empty()) << "a destroyed source takes its voice with it";
}

TEST_F(AudioSourceTest, AMissingClipIsLoggedAndPlaysNothing) {
    source->PlayOneShot(nullptr);
    // No clip was ever set, so this logs the second of the two expected errors.
    source->Play();
    Frame();
    EXPECT_EQ(device.TotalPlays(), 0);
    EXPECT_EQ(CountLogged(Platform::LogType::Error), 2);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, MoreRequestsThanAFrameTakesAreDroppedWithOneWarning) {
    for (int i = 0; i < AudioSystem::MaxRequestsPerFrame + 5; ++i) source->PlayOneShot(a);
    Frame();
    EXPECT_EQ(device.TotalPlays(), AudioSystem::MaxRequestsPerFrame);
    // Five requests go over the limit, yet they share a single warning.
    EXPECT_EQ(CountLogged(Platform::LogType::Warning), 1);
    source->PlayOneShot(b);
    Frame();
    // The device's total runs across frames, so the one new play adds to the full first frame.
    EXPECT_EQ(device.TotalPlays(), AudioSystem::MaxRequestsPerFrame + 1) << "the next frame plays again";
}

TEST_F(AudioSourceTest, PlayingAOneShotInAFrameAllocatesNothingOnceWarm) {
    // Without counting, a result of zero would prove nothing.
    if (!Testing::AllocationsAreCounted()) GTEST_SKIP() << "this build keeps its own allocator";
    // Warm-up frames let buffers reach their working size before anything is measured.
    for (int i = 0; i < 3; ++i) {
        source->PlayOneShot(a);
        source->PlayOneShot(b, 0.5f);
        Frame();
    }
    const auto allocations = Testing::AllocationsDuring([&] {
        for (int i = 0; i < 100; ++i) {
            source->PlayOneShot(a);
            source->PlayOneShot(b, 0.5f);
            // Flush alone, not Frame, keeps the world's own step out of the measurement.
            AudioSystem::Flush();
        }
    });
    EXPECT_EQ(allocations, 0u);
    // Three warm-up frames and 100 measured rounds with two plays each: 6 + 200.
    EXPECT_EQ(device.TotalPlays(), 206);
}

TEST(WavFile, HoldsSixteenBitMonoPcmWithRoundedClampedSamples) {
    const AudioClip clip("c", {0.0f, 0.5f, -1.0f, 2.0f, -0.25f});
    const std::vector<std::uint8_t> wav = Platform::WavFile::Encode(clip);
    ASSERT_EQ(wav.size(), 44u + 10u);
    // Reads little-endian; the top byte is widened to unsigned first, since shifting it as an int
    // could run into the sign bit.
    auto u32 = [&](std::size_t at) { return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | static_cast<std::uint32_t>(wav[at + 3]) << 24; };
    auto s16 = [&](std::size_t at) { return static_cast<std::int16_t>(wav[at] | wav[at + 1] << 8); };
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first eight bytes: 54 - 8.
    EXPECT_EQ(u32(4), 46u);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(s16(22), 1) << "mono";
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(s16(34), 16) << "bits per sample";
    EXPECT_EQ(u32(40), 10u) << "data bytes";
    // Samples scale by 32767: 0.5 gives 16383.5 and rounds to 16384, -0.25 gives -8191.75 and
    // rounds to -8192, and 2.0 is clamped to 1.0 first.
    const std::int16_t expected[] = {0, 16384, -32767, 32767, -8192};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s16(44 + 2 * static_cast<std::size_t>(i)), expected[i]) << i;
}

} // namespace
