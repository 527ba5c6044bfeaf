#pragma once
#include <cstddef>
#include <cstdint>

namespace Platform {

// The steps of one frame, in the order the frame loop runs them.
enum class FrameStage : std::uint8_t {
    PollEvents,       // input and app events (focus, pause, quit)
    MainThreadTasks,  // tasks posted from any thread, then pending scene operations
    UiPointerEvents,  // pointer down, up and click to the UI
    Start,            // Start of scripts not yet started
    Update,
    Routines,         // timed routines resume
    LateUpdate,
    UiLayout,         // UI layout and geometry
    DrawWorld,        // clear, then the world through the camera (nothing without one)
    DrawUi,
    Audio,
    Present,          // show the frame, then pace to the target frame rate
    FreeDestroyed,    // objects destroyed during the frame are freed
};

inline constexpr std::size_t FrameStageCount = static_cast<std::size_t>(FrameStage::FreeDestroyed) + 1;

// "PollEvents", "MainThreadTasks", ... as the enumerators are spelled.
const char* FrameStageName(FrameStage stage);

} // namespace Platform
