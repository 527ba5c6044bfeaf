/*
 * Keeps the input of the current frame in fixed-size static lists that the getters read.
 * BeginFrame empties the keys, downs and ups; the pushes that follow fill them again, while held
 * pointers last from frame to frame until an up or ReleaseAllPointers. Each push asks the tap
 * first and changes nothing when the tap refuses. Nothing here locks, so pushes and reads belong
 * on one thread.
 */
#include "platform/core/Input.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/InputTap.h"
#include "platform/core/TextInput.h"

namespace Platform {
namespace {
// Storage is inline, so pushing allocates nothing; when the list is full, Push drops the new item
// and keeps the old ones.
template <class T, std::size_t N>
struct FixedList {
    std::array<T, N> items{};
    std::size_t count = 0;
    bool Push(const T& item) {
        if (count >= items.size()) return false;
        items[count++] = item;
        return true;
    }
    // Keeps the order of the rest. The index must be below count: on an empty list count would
    // wrap around.
    void RemoveAt(std::size_t index) {
        for (std::size_t i = index + 1; i < count; ++i) items[i - 1] = items[i];
        --count;
    }
};
FixedList<Key, Input::MaxEventsPerFrame> s_keys;
FixedList<Input::Pointer, Input::MaxEventsPerFrame> s_downs;
FixedList<Input::Pointer, Input::MaxEventsPerFrame> s_ups;
FixedList<Input::Pointer, Input::MaxHeldPointers> s_held;
float s_width = 720.0f;
float s_height = 1280.0f;
Input::Insets s_safeInsets;
InputTap* s_tap = nullptr;

// Whether the tap lets the event through (it may move it).
bool Tapped(InputTap::Event& event) { return s_tap == nullptr || s_tap->OnInput(event); }
// Copies back only the position, so a tap can move a pointer but not change its id.
bool TappedPointer(InputTap::Kind kind, float& x, float& y, int id) {
    if (s_tap == nullptr) return true;
    InputTap::Event event{kind, Key::Other, x, y, id};
    if (!s_tap->OnInput(event)) return false;
    x = event.x;
    y = event.y;
    return true;
}

// Returns s_held.count when the id is not held, so callers test the result against count before
// indexing.
std::size_t FindHeld(int id) {
    for (std::size_t i = 0; i < s_held.count; ++i) {
        if (s_held.items[i].id == id) return i;
    }
    return s_held.count;
}
} // namespace

bool Input::GetKeyDown(Key key) {
    for (std::size_t i = 0; i < s_keys.count; ++i) {
        if (s_keys.items[i] == key) return true;
    }
    return false;
}
std::size_t Input::PointerDownCount() { return s_downs.count; }
// The index must be below the count; slots past it still hold pointers of earlier frames.
Input::Pointer Input::PointerDown(std::size_t index) { return s_downs.items[index]; }
std::size_t Input::PointerUpCount() { return s_ups.count; }
Input::Pointer Input::PointerUp(std::size_t index) { return s_ups.items[index]; }
std::size_t Input::HeldPointerCount() { return s_held.count; }
Input::Pointer Input::HeldPointer(std::size_t index) { return s_held.items[index]; }
bool Input::IsPointerHeld(int id) { return FindHeld(id) < s_held.count; }
float Input::ScreenWidth() { return s_width; }
float Input::ScreenHeight() { return s_height; }
Input::Insets Input::SafeInsets() { return s_safeInsets; }

void Input::BeginFrame() {
    s_keys.count = s_downs.count = s_ups.count = 0;
    TextInput::BeginFrame();
    // The tap comes last, so events it pushes from OnBeginFrame land in the new frame instead of
    // being cleared.
    if (s_tap != nullptr) s_tap->OnBeginFrame();
}

void Input::PushKeyDown(Key key) {
    InputTap::Event event{InputTap::Kind::KeyDown, key};
    if (Tapped(event)) s_keys.Push(key);
}

void Input::PushPointerDown(float x, float y, int id) {
    if (!TappedPointer(InputTap::Kind::PointerDown, x, y, id)) return;
    s_downs.Push({x, y, id});
    const std::size_t held = FindHeld(id);
    // A repeated down of a held id updates its entry; a second entry would stay held after the
    // single up.
    if (held < s_held.count) {
        s_held.items[held] = {x, y, id};
    } else {
        // With MaxHeldPointers already down, a further pointer is reported as a down but never as
        // held.
        s_held.Push({x, y, id});
    }
}

void Input::PushPointerUp(float x, float y, int id) {
    if (!TappedPointer(InputTap::Kind::PointerUp, x, y, id)) return;
    s_ups.Push({x, y, id});
    if (const std::size_t held = FindHeld(id); held < s_held.count) s_held.RemoveAt(held);
}

void Input::PushPointerMove(float x, float y, int id) {
    if (!TappedPointer(InputTap::Kind::PointerMove, x, y, id)) return;
    if (const std::size_t held = FindHeld(id); held < s_held.count) s_held.items[held] = {x, y, id};
}

void Input::SetScreenSize(float width, float height) {
    s_width = width;
    s_height = height;
}

void Input::SetSafeInsets(const Insets& insets) {
    const auto usable = [](float side) {
        // For example -5, NaN and infinity give 0, and 9000 gives 8192.
        return std::isfinite(side) && side > 0.0f ? std::min(side, static_cast<float>(MaxScreenSide)) : 0.0f;
    };
    const Insets kept{usable(insets.Left), usable(insets.Top), usable(insets.Right), usable(insets.Bottom)};
    if (s_tap != nullptr && !s_tap->OnSafeInsets(kept)) return;
    s_safeInsets = kept;
}

void Input::ReleaseAllPointers() {
    InputTap::Event event{InputTap::Kind::ReleaseAll};
    if (Tapped(event)) s_held.count = 0;
}

void Input::SetTap(InputTap* tap) { s_tap = tap; }
InputTap* Input::Tap() { return s_tap; }

} // namespace Platform
