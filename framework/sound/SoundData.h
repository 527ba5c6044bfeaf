#pragma once
#include <memory>

#include "platform/audio/AudioClip.h"

namespace Velk::Sound {

// One authored sound: its clip and the volume factor it is played with once.
struct SoundData {
    std::shared_ptr<const Platform::AudioClip> AudioClip;
    float VolumeScale = 1.0f;
};

} // namespace Velk::Sound
