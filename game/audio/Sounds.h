#pragma once
#include <array>
#include <cstddef>

#include "framework/patterns/SingletonMonobehaviour.h"
#include "framework/sound/SoundData.h"

namespace Velk::Games::Skarn {

// The game's six authored sounds.
class Sounds : public Velk::DesignPatterns::SingletonMonobehaviour<Sounds> {
public:
    Velk::Sound::SoundData ButtonClick;
    Velk::Sound::SoundData GemObtained;
    Velk::Sound::SoundData GameOver;
    Velk::Sound::SoundData Error;
    Velk::Sound::SoundData Tap;
    Velk::Sound::SoundData LevelUp;

    static constexpr std::size_t SlotCount = 6;
    // The slots' names, in the order above.
    static constexpr std::array<const char*, SlotCount> SlotNames = {"ButtonClick", "GemObtained", "GameOver",
                                                                    "Error",       "Tap",         "LevelUp"};
    // Slot i in the order of SlotNames.
    Velk::Sound::SoundData& Slot(std::size_t i);
    const Velk::Sound::SoundData& Slot(std::size_t i) const { return const_cast<Sounds*>(this)->Slot(i); }
};

} // namespace Velk::Games::Skarn
