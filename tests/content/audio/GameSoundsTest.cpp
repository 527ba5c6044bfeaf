/*
 * Measures the synthesised game sounds as raw samples: length, peak, loudness, offset and rough
 * pitch, each held against a table or the limits GameSounds declares. It then checks that a seed
 * fixes the samples, and that filling a Sounds component puts the right clip in each slot. The
 * slot index ties the table, the slot names and the generator together, so all three must keep the
 * same order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "content/audio/GameSounds.h"
#include "content/audio/Synthesizer.h"
#include "game/audio/Sounds.h"
#include "support/TestWorld.h"

namespace {
using Skarn::Content::GameSounds;
using Skarn::Content::Synthesizer;
using Velk::Games::Skarn::Sounds;

// Zero crossings per second: a rough pitch that tells a thud from a chime.
double CrossingsPerSecond(const std::vector<float>& s) {
    int crossings = 0;
    // Zero counts as positive here, so a step from 0 to a positive sample is no crossing, but one
    // from 0 to a negative sample is. A pure tone crosses twice per cycle: 1000 Hz gives about
    // 2000 crossings per second.
    for (std::size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0.0f) != (s[i] < 0.0f) ? 1 : 0;
    return crossings / (static_cast<double>(s.size()) / Platform::AudioClip::SampleRate);
}

// One row per slot, looked up by slot index. A new slot needs its row at the same position, or the
// loop over SlotCount would read past the end of the table.
struct Expected {
    const char* slot;
    float seconds;
    double minCrossings;  // per second
    double maxCrossings;
};
// In slot order. The button and the gem are high, the tap and the fanfare in the middle, the buzz and
// the thud low.
constexpr Expected Table[] = {
    {"ButtonClick", 0.04f, 1500.0, 6000.0}, {"GemObtained", 0.45f, 2000.0, 6000.0}, {"GameOver", 0.70f, 20.0, 500.0},
    {"Error", 0.32f, 100.0, 700.0},         {"Tap", 0.07f, 1200.0, 3000.0},         {"LevelUp", 0.75f, 700.0, 2500.0},
};

TEST(GameSounds, EachHasItsLengthLoudnessAndPitchAndStartsAndEndsAtZero) {
    for (std::size_t i = 0; i < Sounds::SlotCount; ++i) {
        const Expected& e = Table[i];
        SCOPED_TRACE(e.slot);
        const auto clip = GameSounds::Make(i);
        const std::vector<float>& s = clip->Samples();
        EXPECT_EQ(clip->GetName(), e.slot);
        // A clip holds a whole number of samples, so its length may miss the wanted one by up to
        // one sample.
        EXPECT_NEAR(clip->LengthSeconds(), e.seconds, 1.0f / Platform::AudioClip::SampleRate);

        const float peak = Synthesizer::Peak(s);
        const float loudness = Synthesizer::Loudness(s);
        EXPECT_LE(peak, GameSounds::PeakCeiling + 1e-6f);
        EXPECT_GT(peak, 0.1f) << "clearly audible";
        // Matched to the slot's loudness, unless the peak ceiling held it below.
        if (peak < GameSounds::PeakCeiling - 1e-4f) {
            EXPECT_NEAR(loudness, GameSounds::LoudnessOf(i), 0.01f * GameSounds::LoudnessOf(i));
        } else {
            EXPECT_LT(loudness, GameSounds::LoudnessOf(i));
        }
        // The ratio is in decibels: -4 dB is about 0.63 times the target loudness and +2 dB about
        // 1.26 times. The extra 0.01 absorbs rounding.
        EXPECT_GE(20.0f * std::log10(GameSounds::LoudnessOf(i) / GameSounds::TargetLoudness), -4.01f);
        EXPECT_LE(20.0f * std::log10(GameSounds::LoudnessOf(i) / GameSounds::TargetLoudness), 2.01f);

        EXPECT_EQ(s.front(), 0.0f);
        EXPECT_EQ(s.back(), 0.0f);
        // The bound scales with the clip: at a peak of 0.5 the second sample must stay below
        // 0.005.
        EXPECT_LT(std::abs(s[1]), 0.01f * peak) << "fades in, no click";
        EXPECT_LT(std::abs(s[s.size() - 2]), 0.01f * peak) << "fades out, no click";
        // The 0.0 start makes the running sum a double; an integer 0 would cut every partial sum
        // down to a whole number.
        const double mean = std::accumulate(s.begin(), s.end(), 0.0) / static_cast<double>(s.size());
        EXPECT_LT(std::abs(mean), 0.01 * peak) << "no offset";

        const double crossings = CrossingsPerSecond(s);
        EXPECT_GE(crossings, e.minCrossings);
        EXPECT_LE(crossings, e.maxCrossings);
    }
}

TEST(GameSounds, TheSameSeedGivesTheSameSamplesAndTheNoiseFollowsTheSeed) {
    for (std::size_t i = 0; i < Sounds::SlotCount; ++i) {
        // Two separate calls are compared, so random state carried over from one call to the next
        // would show up here.
        EXPECT_EQ(GameSounds::Make(i, 42)->Samples(), GameSounds::Make(i, 42)->Samples()) << Sounds::SlotNames[i];
    }
    const std::size_t gameOver = 2;  // has a burst of noise
    EXPECT_NE(GameSounds::Make(gameOver, 42)->Samples(), GameSounds::Make(gameOver, 43)->Samples());
    const std::size_t tap = 4;  // tones only
    EXPECT_EQ(GameSounds::Make(tap, 42)->Samples(), GameSounds::Make(tap, 43)->Samples());
}

// Filling needs a Sounds component on an object, hence the test world; the tests above need only
// the generator.
class GameSoundsFillTest : public Testing::TestWorld {};

TEST_F(GameSoundsFillTest, FillsTheSixSlotsWithClipsNamedAfterThemAtFullVolume) {
    Sounds::ResetForTests();
    auto* sounds = Make("Sounds")->AddComponent<Sounds>();
    GameSounds::Fill(*sounds);
    for (std::size_t i = 0; i < Sounds::SlotCount; ++i) {
        ASSERT_NE(sounds->Slot(i).AudioClip, nullptr);
        EXPECT_EQ(sounds->Slot(i).AudioClip->GetName(), Sounds::SlotNames[i]);
        EXPECT_EQ(sounds->Slot(i).VolumeScale, 1.0f);
    }
    // Comparing addresses shows that Slot gives access to the named field itself, and pins indices
    // 1 and 5 to their fields.
    EXPECT_EQ(&sounds->Slot(1), &sounds->GemObtained);
    EXPECT_EQ(&sounds->Slot(5), &sounds->LevelUp);
    Sounds::ResetForTests();
}

} // namespace
