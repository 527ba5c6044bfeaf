#pragma once
#include "framework/patterns/SingletonMonobehaviour.h"
#include "platform/core/Event.h"

namespace Velk::Games::Skarn {

// Turns taps on the two halves of the screen into two class-wide notifications. It knows nothing of
// lanes, game state or screen geometry: whoever draws the tap areas calls the two Tap operations, and
// whoever steers listens (the runner, only while a run is on). The events outlive scene objects, so each
// subscriber keeps its connections as members.
class InputManager : public Velk::DesignPatterns::SingletonMonobehaviour<InputManager> {
public:
    static Platform::EventSource<>& OnInputLeft() { return s_inputLeft; }   // a tap on the left half
    static Platform::EventSource<>& OnInputRight() { return s_inputRight; }  // a tap on the right half

    // Each raises its event once; the handlers run before it returns.
    void TapLeftButton();
    void TapRightButton();

private:
    static inline Platform::Event<> s_inputLeft;
    static inline Platform::Event<> s_inputRight;
};

} // namespace Velk::Games::Skarn
