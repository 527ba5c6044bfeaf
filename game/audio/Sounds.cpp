/*
 * Maps an index to one of the sound members, so code can walk the sounds and their names by
 * number.
 */
#include "game/audio/Sounds.h"

#include <cassert>

namespace Velk::Games::Skarn {

Velk::Sound::SoundData& Sounds::Slot(std::size_t i) {
    assert(i < SlotCount && "Sounds::Slot takes an index below SlotCount");
    switch (i) {
    case 0: return ButtonClick;
    case 1: return GemObtained;
    case 2: return GameOver;
    case 3: return Error;
    case 4: return Tap;
    // Index 5 arrives here.
    default: return LevelUp;
    }
}

} // namespace Velk::Games::Skarn
