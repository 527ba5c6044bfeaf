#pragma once

namespace Velk::Games::Skarn {
class PlayerController;
} // namespace Velk::Games::Skarn

namespace Skarn::Content {

// The main scene's sound objects: "SoundManager", "Sounds" (the six synthesised sounds) and
// "AudioController". Built after the save data and the runner, whose record and lane changes the
// controller reads before its first frame.
class SoundsBuilder {
public:
    static void Build(Velk::Games::Skarn::PlayerController* runner);
};

} // namespace Skarn::Content
