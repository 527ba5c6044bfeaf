#pragma once
#include <array>

#include "framework/patterns/SingletonMonobehaviour.h"
#include "platform/core/Connection.h"
#include "platform/core/Ref.h"

namespace Velk::Games::Skarn {

class PlayerController;

// The one place that plays the game's sound effects, and the sound switch.
//
// Before its first frame it sets the global audio pause from the record's AudioMuted flag (so a muted
// player hears nothing from the first frame on) and subscribes: the game-over sound to the end of a run,
// the tap sound to the start of a run and to every lane change of the game manager's runner, the gem
// sound to every gem change (gains and spending alike). The save-data manager must have loaded the record
// and the game manager must hold the runner by then.
//
// The screens call the Play operations of their buttons directly: PlayButtonSound for a button press,
// PlayErrorSound for a refused purchase; ToggleAudio is the settings' sound button (play the button
// sound after it, so the press that unmutes is heard and the one that mutes is not).
class AudioController : public Velk::DesignPatterns::SingletonMonobehaviour<AudioController> {
public:
    void PlayButtonSound();
    void PlayGemSound();
    void PlayErrorSound();
    void PlayLevelUpSound();
    void PlayTapSound();
    void PlayGameOverSound();

    // Flips the switch by the current global pause (not by the stored flag) and writes the new state into
    // the record without saving it: the next save of the record stores it.
    void ToggleAudio();

    void Start() override;

    // Authored: the runner whose lane changes play the tap sound (none: no lane sounds).
    Platform::Ref<PlayerController> _runner;

private:
    // The controller lives as long as the app; these matter when the engine is reset in-process, where
    // the class-wide events outlive it.
    std::array<Platform::Connection, 4> _connections;  // run end, run start, lane change, gems
};

} // namespace Velk::Games::Skarn
