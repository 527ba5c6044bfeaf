#pragma once
#include "framework/patterns/SingletonMonobehaviour.h"
#include "platform/core/Event.h"

namespace Velk::Games::Skarn {

// Turns taps on the two halves of the screen into two class-wide notifications. It knows nothing of
// lanes, game state or screen geometry: whoever draws the tap areas calls the two Tap operations, and
// whoever steers listens (the runner, only while a run is on). The lists outlive scene objects, so each
// subscriber removes its own handlers.
class InputManager : public Velk::DesignPatterns::SingletonMonobehaviour<InputManager> {
public:
    static inline Platform::Event<> OnInputLeft;   // a tap on the left half
    static inline Platform::Event<> OnInputRight;  // a tap on the right half

    // Each raises its event once; the handlers run before it returns.
    void TapLeftButton();
    void TapRightButton();
};

} // namespace Velk::Games::Skarn
