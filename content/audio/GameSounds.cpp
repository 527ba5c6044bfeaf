#include "content/audio/GameSounds.h"

#include <array>
#include <cassert>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "content/audio/Synthesizer.h"
#include "game/audio/Sounds.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavFile.h"

namespace Skarn::Content {
namespace {

using Wave = Synthesizer::Wave;
using Tone = Synthesizer::Tone;
using Noise = Synthesizer::Noise;
using Envelope = Synthesizer::Envelope;

struct Recipe {
    float length;   // seconds
    float trimDb;   // loudness against TargetLoudness
    void (*layers)(Synthesizer&);
};

Tone MakeTone(Wave wave, float startHz, float endHz, float start, float length, float gain, Envelope envelope) {
    return {.Oscillator = wave,
            .StartHz = startHz,
            .EndHz = endHz,
            .Start = start,
            .Length = length,
            .Gain = gain,
            .Amplitude = envelope};
}

Noise MakeNoise(float start, float length, float gain, float startCutoffHz, float endCutoffHz, Envelope envelope) {
    return {.Start = start,
            .Length = length,
            .Gain = gain,
            .StartCutoffHz = startCutoffHz,
            .EndCutoffHz = endCutoffHz,
            .Amplitude = envelope};
}

// A soft tick: a high, quickly damped ping over a breath of noise, a few hundredths of a second.
void ButtonClick(Synthesizer& s) {
    s.Add(MakeTone(Wave::Sine, 2400.0f, 1900.0f, 0.0f, 0.035f, 1.0f, {0.001f, 0.007f, 0.01f}));
    s.Add(MakeTone(Wave::Sine, 1200.0f, 1150.0f, 0.0f, 0.03f, 0.4f, {0.001f, 0.009f, 0.01f}));
    s.Add(MakeNoise(0.0f, 0.02f, 0.35f, 6000.0f, 2500.0f, {0.0005f, 0.004f, 0.008f}));
}

// A bright rising chime: two bell notes a fifth apart, each gliding slightly upwards, with a ringing
// octave and an inharmonic partial.
void Bell(Synthesizer& s, float hz, float start, float length, float gain) {
    s.Add(MakeTone(Wave::Sine, hz, hz * 1.03f, start, length, gain, {0.003f, 0.12f, 0.06f}));
    s.Add(MakeTone(Wave::Sine, 2.0f * hz, 2.06f * hz, start, length * 0.7f, 0.3f * gain, {0.002f, 0.06f, 0.04f}));
    s.Add(MakeTone(Wave::Sine, 2.76f * hz, 2.84f * hz, start, length * 0.5f, 0.12f * gain, {0.002f, 0.04f, 0.03f}));
}
void GemObtained(Synthesizer& s) {
    Bell(s, 1318.5f, 0.0f, 0.25f, 0.8f);   // E6
    Bell(s, 1975.5f, 0.07f, 0.36f, 1.0f);  // B6
}

// A falling thud: a low sine diving two octaves, a hollow body below it and a muffled burst of impact.
void GameOver(Synthesizer& s) {
    s.Add(MakeTone(Wave::Sine, 190.0f, 46.0f, 0.0f, 0.68f, 1.0f, {0.004f, 0.24f, 0.1f}));
    s.Add(MakeTone(Wave::Triangle, 380.0f, 92.0f, 0.0f, 0.5f, 0.3f, {0.004f, 0.14f, 0.08f}));
    s.Add(MakeNoise(0.0f, 0.25f, 0.9f, 1400.0f, 160.0f, {0.002f, 0.05f, 0.06f}));
}

// A low buzz: a mellow square and a detuned saw, held, sagging a little in pitch.
void Error(Synthesizer& s) {
    Tone square = MakeTone(Wave::Square, 116.0f, 104.0f, 0.0f, 0.3f, 0.6f, {0.012f, 0.0f, 0.05f});
    square.MaxHarmonicHz = 2400.0f;
    Tone saw = MakeTone(Wave::Saw, 117.5f, 105.2f, 0.0f, 0.3f, 0.35f, {0.012f, 0.0f, 0.05f});
    saw.MaxHarmonicHz = 1800.0f;
    s.Add(square);
    s.Add(saw);
}

// A light blip: a short upward sine with a faint octave.
void Tap(Synthesizer& s) {
    s.Add(MakeTone(Wave::Sine, 880.0f, 1320.0f, 0.0f, 0.06f, 1.0f, {0.002f, 0.025f, 0.015f}));
    s.Add(MakeTone(Wave::Sine, 1760.0f, 2640.0f, 0.0f, 0.05f, 0.12f, {0.002f, 0.015f, 0.012f}));
}

// A short fanfare: C, E and G rising to a held high C with a little vibrato; brassy but soft-edged.
void FanfareNote(Synthesizer& s, float hz, float start, float length, float decay, float vibrato) {
    Tone brass = MakeTone(Wave::Square, hz, hz, start, length, 0.35f, {0.01f, decay, 0.04f});
    brass.MaxHarmonicHz = 4000.0f;
    brass.Vibrato = vibrato;
    brass.VibratoHz = 6.0f;
    Tone body = MakeTone(Wave::Triangle, hz, hz, start, length, 0.6f, {0.008f, decay, 0.04f});
    body.Vibrato = vibrato;
    body.VibratoHz = 6.0f;
    s.Add(brass);
    s.Add(body);
}
void LevelUp(Synthesizer& s) {
    FanfareNote(s, 523.25f, 0.0f, 0.12f, 0.3f, 0.0f);    // C5
    FanfareNote(s, 659.25f, 0.1f, 0.12f, 0.3f, 0.0f);    // E5
    FanfareNote(s, 783.99f, 0.2f, 0.12f, 0.3f, 0.0f);    // G5
    FanfareNote(s, 1046.5f, 0.3f, 0.42f, 0.35f, 0.006f);  // C6
}

// In the order of Sounds::SlotNames.
constexpr std::array<Recipe, Velk::Games::Skarn::Sounds::SlotCount> Recipes = {{
    {0.04f, -4.0f, &ButtonClick},
    {0.45f, -2.0f, &GemObtained},
    {0.70f, 2.0f, &GameOver},
    {0.32f, 0.0f, &Error},
    {0.07f, -3.0f, &Tap},
    {0.75f, 0.0f, &LevelUp},
}};

} // namespace

float GameSounds::LoudnessOf(std::size_t slot) {
    assert(slot < Recipes.size() && "GameSounds: slot out of range");
    return TargetLoudness * std::pow(10.0f, Recipes[slot].trimDb / 20.0f);
}

std::shared_ptr<Platform::AudioClip> GameSounds::Make(std::size_t slot, std::uint32_t seed) {
    assert(slot < Recipes.size() && "GameSounds: slot out of range");
    const Recipe& recipe = Recipes[slot];
    // Each slot draws its own noise from the one seed.
    Synthesizer synth(recipe.length, seed ^ (0x9e3779b9u * static_cast<std::uint32_t>(slot + 1)));
    recipe.layers(synth);
    return std::make_shared<Platform::AudioClip>(Velk::Games::Skarn::Sounds::SlotNames[slot],
                                                 synth.Finish(LoudnessOf(slot), PeakCeiling));
}

void GameSounds::Fill(Velk::Games::Skarn::Sounds& sounds, std::uint32_t seed) {
    for (std::size_t i = 0; i < Velk::Games::Skarn::Sounds::SlotCount; ++i) {
        Velk::Sound::SoundData& slot = sounds.Slot(i);
        slot.AudioClip = Make(i, seed);
        slot.VolumeScale = 1.0f;
        Platform::AudioSystem::Device().Prepare(*slot.AudioClip);
    }
}

std::string GameSounds::Export(const std::string& directory, std::uint32_t seed) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) return "cannot make the directory " + directory + ": " + error.message();
    for (std::size_t i = 0; i < Velk::Games::Skarn::Sounds::SlotCount; ++i) {
        const std::string path = (std::filesystem::path(directory) / (std::string(Velk::Games::Skarn::Sounds::SlotNames[i]) + ".wav")).string();
        if (!Platform::WavFile::Write(*Make(i, seed), path)) return "cannot write " + path;
    }
    return {};
}

} // namespace Skarn::Content
