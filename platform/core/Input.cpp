#include "platform/core/Input.h"

#include <array>

namespace Platform {
namespace {
template <class T>
struct FrameList {
    std::array<T, Input::MaxEventsPerFrame> items{};
    std::size_t count = 0;
    void Push(const T& item) {
        if (count < items.size()) items[count++] = item;
    }
};
FrameList<Key> s_keys;
FrameList<Input::Pointer> s_downs;
FrameList<Input::Pointer> s_ups;
float s_width = 720.0f;
float s_height = 1280.0f;
} // namespace

bool Input::GetKeyDown(Key key) {
    for (std::size_t i = 0; i < s_keys.count; ++i) {
        if (s_keys.items[i] == key) return true;
    }
    return false;
}
std::size_t Input::PointerDownCount() { return s_downs.count; }
Input::Pointer Input::PointerDown(std::size_t index) { return s_downs.items[index]; }
std::size_t Input::PointerUpCount() { return s_ups.count; }
Input::Pointer Input::PointerUp(std::size_t index) { return s_ups.items[index]; }
float Input::ScreenWidth() { return s_width; }
float Input::ScreenHeight() { return s_height; }

void Input::BeginFrame() { s_keys.count = s_downs.count = s_ups.count = 0; }
void Input::PushKeyDown(Key key) { s_keys.Push(key); }
void Input::PushPointerDown(float x, float y) { s_downs.Push({x, y}); }
void Input::PushPointerUp(float x, float y) { s_ups.Push({x, y}); }
void Input::SetScreenSize(float width, float height) {
    s_width = width;
    s_height = height;
}

} // namespace Platform
