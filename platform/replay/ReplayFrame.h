#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/core/Input.h"
#include "platform/core/InputTap.h"
#include "platform/replay/ReplayFormat.h"

namespace Platform {

// One input event as a recording keeps it: the position on the reference canvas, in position quanta. Or,
// with ScreenSize, the screen's new size in pixels (X x Y): the positions after it were taken on it, and
// the game is laid out for it from its frame on. Or, with SafeInsets, the screen's new safe-area insets
// (Insets), which the positions after it were taken with.
struct ReplayInput {
    InputTap::Kind Kind = InputTap::Kind::KeyDown;
    std::uint8_t KeyCode = 0;  // KeyDown: the Key's value
    int Id = 0;                // pointer kinds
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool ScreenSize = false;  // a change of the screen's size (Kind is then not read)
    bool SafeInsets = false;  // a change of the safe-area insets (Kind is then not read)
    Input::Insets Insets{};
    // A change of the screen (its size or its insets) rather than an input event.
    bool ChangesScreen() const { return ScreenSize || SafeInsets; }
};

// What one game frame of a recording holds. Fixed-size, so filling one allocates nothing.
struct ReplayFrame {
    static constexpr std::uint8_t FocusEvent = 1;  // app event bits: focus (else pause) ...
    static constexpr std::uint8_t EventValue = 2;  // ... and its new value

    float Delta = 0.0f;   // the frame's time step, in seconds (a system frame keeps the previous one's)
    bool System = false;  // a frame of a shown system window, not a game frame
    std::array<ReplayInput, ReplayFormat::MaxInputsPerFrame> Inputs{};
    std::size_t InputCount = 0;
    std::array<std::uint8_t, ReplayFormat::MaxAppEventsPerFrame> AppEvents{};
    std::size_t AppEventCount = 0;
    std::uint32_t ClockReads = 0;  // readings of the UTC clock during the frame
    bool HasCheck = false;
    std::uint64_t CheckDraws = 0;  // random draws since the previous check
    bool HasCheckState = false;    // the check carries the state (a recording made with a state probe)
    std::uint32_t CheckState = 0;  // the low half of the state probe's value after the frame

    // Everything but the time step.
    void ClearEvents() {
        System = false;
        InputCount = AppEventCount = 0;
        ClockReads = 0;
        HasCheck = false;
        CheckDraws = 0;
        HasCheckState = false;
        CheckState = 0;
    }
    bool HasEvents() const { return System || InputCount > 0 || AppEventCount > 0 || ClockReads > 0 || HasCheck; }
};

} // namespace Platform
