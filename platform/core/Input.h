#pragma once
#include <cstddef>

#include "platform/core/Event.h"

namespace Platform {

class InputTap;

enum class Key { Left, Right, Up, Down, A, D, Space, Enter, Escape, Back, Other };

// Per-frame input, filled by the backend at the start of each frame. Pointer positions are in drawable
// pixels with the origin at the top left; touches and mouse buttons both count as pointers. Each pointer
// has an id (the mouse is MouseId; each touch its own id while the finger is down), so a down and a later
// up of the same id pair into a press, and a pointer that moved off an element can be told.
class Input {
public:
    static constexpr std::size_t MaxEventsPerFrame = 32;
    static constexpr std::size_t MaxHeldPointers = 10;
    static constexpr int MouseId = 0;
    // The largest drawable side the game is laid out for, in pixels (a window, a headless frame, the
    // screen a recording was made on).
    static constexpr int MaxScreenSide = 8192;

    struct Pointer {
        float x = 0.0f;
        float y = 0.0f;
        int id = MouseId;
    };

    static bool GetKeyDown(Key key);  // pressed this frame (a held key does not repeat)

    // Downs and ups of this frame, in the order they happened within their kind.
    static std::size_t PointerDownCount();
    static Pointer PointerDown(std::size_t index);
    static std::size_t PointerUpCount();
    static Pointer PointerUp(std::size_t index);

    // Pointers held down now (after this frame's events), with their latest positions.
    static std::size_t HeldPointerCount();
    static Pointer HeldPointer(std::size_t index);
    static bool IsPointerHeld(int id);

    static float ScreenWidth();
    static float ScreenHeight();
    // The edges of the screen that a notch, rounded corners or a home bar may cover, in drawable pixels:
    // the UI keeps its screens inside the rest (Canvas). Zero where the screen is all usable (the desktop).
    struct Insets {
        float Left = 0.0f;
        float Top = 0.0f;
        float Right = 0.0f;
        float Bottom = 0.0f;
    };
    static Insets SafeInsets();

    // Backend side (and the autoplay bot, which presses buttons through the same path as a player).
    static void BeginFrame();
    static void PushKeyDown(Key key);
    static void PushPointerDown(float x, float y, int id = MouseId);
    static void PushPointerUp(float x, float y, int id = MouseId);
    static void PushPointerMove(float x, float y, int id = MouseId);
    static void SetScreenSize(float width, float height);
    // Kept until set again; a negative or unknown (NaN) side counts as 0, one beyond MaxScreenSide as
    // MaxScreenSide. Through the tap, which may keep the ones there.
    static void SetSafeInsets(const Insets& insets);
    // Forgets every held pointer (focus lost: the ups will not arrive).
    static void ReleaseAllPointers();

    // Every later push and BeginFrame goes through tap first (null: none). Not owned; main thread.
    static void SetTap(InputTap* tap);
    static InputTap* Tap();
};

} // namespace Platform
