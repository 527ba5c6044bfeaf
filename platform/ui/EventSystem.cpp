#include "platform/ui/EventSystem.h"

#include "platform/scene/Script.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

EventSystem::RaycastResult EventSystem::Raycast(Vector2 point) const {
    UiSystem& ui = UiSystem::Get();
    const std::vector<Canvas*>& canvases = ui.Canvases();
    for (std::size_t i = canvases.size(); i-- > 0;) {
        Canvas::Hit hit;
        if (canvases[i]->Raycast(point, ui.LayoutStamp(), hit)) return {hit.Object, hit.Target};
    }
    return {};
}

GameObject* EventSystem::PressedObject(int pointerId) const {
    for (const Press& press : _presses) {
        if (press.Active && press.PointerId == pointerId) return press.Target.Get();
    }
    return nullptr;
}

void EventSystem::Reset() {
    for (Press& press : _presses) press = Press{};
}

EventSystem::Press* EventSystem::FindPress(int pointerId) {
    for (Press& press : _presses) {
        if (press.Active && press.PointerId == pointerId) return &press;
    }
    return nullptr;
}

void EventSystem::Send(GameObject& target, Kind kind, const PointerEventData& data) {
    // Handlers are gathered first: one may add or remove components while it runs.
    constexpr std::size_t MaxHandlers = 8;
    std::array<PointerHandler*, MaxHandlers> receivers{};
    std::size_t count = 0;
    for (const auto& component : target.Components()) {
        auto* receiver = dynamic_cast<PointerHandler*>(component.get());
        if (receiver == nullptr) continue;
        if (const Script* script = component->AsScript(); script != nullptr && !script->IsActiveAndEnabled()) continue;
        if (count < MaxHandlers) receivers[count++] = receiver;
    }
    for (std::size_t i = 0; i < count; ++i) {
        switch (kind) {
        case Kind::Down: receivers[i]->OnPointerDown(data); break;
        case Kind::Up: receivers[i]->OnPointerUp(data); break;
        case Kind::Click: receivers[i]->OnPointerClick(data); break;
        }
    }
}

void EventSystem::Dispatch() {
    for (std::size_t i = 0; i < Input::PointerDownCount(); ++i) {
        const Input::Pointer pointer = Input::PointerDown(i);
        const Vector2 at{pointer.x, pointer.y};
        if (Press* earlier = FindPress(pointer.id)) {
            // A second down without an up in between: close the first press.
            earlier->Active = false;
            if (GameObject* target = earlier->Target.Get()) Send(*target, Kind::Up, {pointer.id, at, target, nullptr});
        }
        const RaycastResult hit = Raycast(at);
        if (hit.Target == nullptr) continue;
        for (Press& press : _presses) {
            if (press.Active) continue;
            press = {pointer.id, Ref<GameObject>(hit.Target), true};
            break;
        }
        Send(*hit.Target, Kind::Down, {pointer.id, at, hit.Target, hit.Object});
    }
    for (std::size_t i = 0; i < Input::PointerUpCount(); ++i) {
        const Input::Pointer pointer = Input::PointerUp(i);
        Press* press = FindPress(pointer.id);
        if (press == nullptr) continue;
        GameObject* target = press->Target.Get();
        *press = Press{};
        if (target == nullptr) continue;
        const Vector2 at{pointer.x, pointer.y};
        const RaycastResult hit = Raycast(at);
        Send(*target, Kind::Up, {pointer.id, at, target, hit.Object});
        if (hit.Target == target) Send(*target, Kind::Click, {pointer.id, at, target, hit.Object});
    }
    for (Press& press : _presses) {
        if (!press.Active || Input::IsPointerHeld(press.PointerId)) continue;
        GameObject* target = press.Target.Get();
        const int id = press.PointerId;
        press = Press{};
        if (target != nullptr) Send(*target, Kind::Up, {id, {0.0f, 0.0f}, target, nullptr});
    }
}

} // namespace Platform
