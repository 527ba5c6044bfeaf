#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace Velk::Games::Skarn {
class Sounds;
}

namespace Skarn::Content {

// The game's six sounds, made by the Synthesizer when the game starts (no sound files):
// ButtonClick a soft tick, GemObtained a bright rising chime, GameOver a falling thud, Error a low buzz,
// Tap a light blip, LevelUp a short fanfare. Each is matched to TargetLoudness (less where the peak
// would pass PeakCeiling) plus its own trim, so none startles next to the others.
class GameSounds {
public:
    static constexpr std::uint32_t DefaultSeed = 0x5eed50u;
    static constexpr float TargetLoudness = 0.12f;  // RMS of the loudest 50 ms, about -18 dBFS
    static constexpr float PeakCeiling = 0.5f;      // -6 dBFS

    // The sound of slot i, in the order of Sounds::SlotNames, named after its slot.
    static std::shared_ptr<Platform::AudioClip> Make(std::size_t slot, std::uint32_t seed = DefaultSeed);
    // The loudness slot i is made to (TargetLoudness with the slot's trim).
    static float LoudnessOf(std::size_t slot);

    // Fills the six slots (volume factor 1) and lets the audio device prepare them, so their first play
    // costs nothing.
    static void Fill(Velk::Games::Skarn::Sounds& sounds, std::uint32_t seed = DefaultSeed);

    // Writes the six sounds as DIR/<slot>.wav (the directory is made when missing). Returns an empty
    // string, or one sentence saying what could not be written.
    static std::string Export(const std::string& directory, std::uint32_t seed = DefaultSeed);
};

} // namespace Skarn::Content
