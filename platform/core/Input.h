#pragma once
#include <cstddef>

#include "platform/core/Event.h"

namespace Platform {

enum class Key { Left, Right, A, D, Space, Enter, Escape, Back, Other };

// Per-frame input, filled by the backend at the start of each frame. Pointer positions are in window
// pixels with the origin at the top left; touches and mouse buttons both count as pointers.
class Input {
public:
    static constexpr std::size_t MaxEventsPerFrame = 32;
    struct Pointer {
        float x = 0.0f;
        float y = 0.0f;
    };

    static bool GetKeyDown(Key key);  // pressed this frame (a held key does not repeat)
    static std::size_t PointerDownCount();
    static Pointer PointerDown(std::size_t index);
    static std::size_t PointerUpCount();
    static Pointer PointerUp(std::size_t index);
    static float ScreenWidth();
    static float ScreenHeight();

    // Backend side.
    static void BeginFrame();
    static void PushKeyDown(Key key);
    static void PushPointerDown(float x, float y);
    static void PushPointerUp(float x, float y);
    static void SetScreenSize(float width, float height);
};

} // namespace Platform
