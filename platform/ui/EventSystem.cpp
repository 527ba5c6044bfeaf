/*
 * Turns the pointers' downs, ups and holds into events for UI objects. Dispatch finds the object
 * under a down by Raycast and keeps it in a press slot; the up goes to that same object wherever
 * the pointer is released, and a click follows only if the release is over it too. Send delivers
 * an event to an element directly, without a hit test. Both end in Deliver, which calls the
 * enabled handlers on one object. Hit tests use the UI system's current layout stamp, so they see
 * the last layout.
 */
#include "platform/ui/EventSystem.h"

#include "platform/scene/Script.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

EventSystem::RaycastResult EventSystem::Raycast(Vector2 point) const {
    UiSystem& ui = UiSystem::Get();
    const std::vector<Canvas*>& canvases = ui.Canvases();
    for (std::size_t i = canvases.size(); i-- > 0;) {
        Canvas::Hit hit;
        // The first canvas hit ends the search even when its Target is null, so an element that
        // takes no events still covers what lies below.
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
    // Presses are forgotten without an Up being sent.
    for (Press& press : _presses) press = Press{};
}

EventSystem::Press* EventSystem::FindPress(int pointerId) {
    for (Press& press : _presses) {
        if (press.Active && press.PointerId == pointerId) return &press;
    }
    return nullptr;
}

void EventSystem::Deliver(GameObject& target, PointerEventType type, const PointerEventData& data) {
    // Handlers are gathered first: one may add or remove components while it runs.
    constexpr std::size_t MaxHandlers = 8;
    std::array<PointerHandler*, MaxHandlers> receivers{};
    std::size_t count = 0;
    for (const auto& component : target.Components()) {
        PointerHandler* receiver = PointerHandler::Enabled(*component);
        // Handlers past the eighth on one object are passed over.
        if (receiver != nullptr && count < MaxHandlers) receivers[count++] = receiver;
    }
    for (std::size_t i = 0; i < count; ++i) {
        switch (type) {
        case PointerEventType::Down: receivers[i]->OnPointerDown(data); break;
        case PointerEventType::Up: receivers[i]->OnPointerUp(data); break;
        case PointerEventType::Click: receivers[i]->OnPointerClick(data); break;
        }
    }
}

GameObject* EventSystem::Send(GameObject& element, PointerEventType type) {
    GameObject* target = nullptr;
    // The walk goes on to the root after a target is found, because a group further up can still
    // refuse the event. Here a group that does not block raycasts refuses it as well.
    for (GameObject* object = &element; object != nullptr;) {
        if (const auto* group = object->GetComponent<CanvasGroup>(); group != nullptr && (!group->Interactable || !group->BlocksRaycasts)) {
            return nullptr;
        }
        if (target == nullptr) {
            for (const auto& component : object->Components()) {
                if (PointerHandler::Enabled(*component) != nullptr) {
                    target = object;
                    break;
                }
            }
        }
        Transform* parent = object->GetTransform().GetParent();
        object = parent != nullptr ? &parent->GetGameObject() : nullptr;
    }
    if (target == nullptr || !target->IsActiveInHierarchy()) return nullptr;
    const auto* rect = element.GetComponent<RectTransform>();
    const Vector2 at = rect != nullptr && rect->WasLaidOut() ? rect->ScreenCenter() : Vector2{0.0f, 0.0f};
    Deliver(*target, type, {Input::MouseId, at, target, &element});
    return target;
}

void EventSystem::Dispatch() {
    // Downs are handled before ups, so a tap that begins and ends between two calls still gives
    // Down, Up and Click.
    for (std::size_t i = 0; i < Input::PointerDownCount(); ++i) {
        const Input::Pointer pointer = Input::PointerDown(i);
        const Vector2 at{pointer.x, pointer.y};
        if (Press* earlier = FindPress(pointer.id)) {
            // A second down without an up in between: close the first press.
            earlier->Active = false;
            if (GameObject* target = earlier->Target.Get()) Deliver(*target, PointerEventType::Up, {pointer.id, at, target, nullptr});
        }
        const RaycastResult hit = Raycast(at);
        // No press is recorded here, so the matching up finds none and is ignored.
        if (hit.Target == nullptr) continue;
        for (Press& press : _presses) {
            if (press.Active) continue;
            press = {pointer.id, Ref<GameObject>(hit.Target), true};
            break;
        }
        Deliver(*hit.Target, PointerEventType::Down, {pointer.id, at, hit.Target, hit.Object});
    }
    for (std::size_t i = 0; i < Input::PointerUpCount(); ++i) {
        const Input::Pointer pointer = Input::PointerUp(i);
        Press* press = FindPress(pointer.id);
        if (press == nullptr) continue;
        // Taken before the slot is cleared. The slot is cleared before the handlers run, so
        // PressedObject no longer reports this press to them.
        GameObject* target = press->Target.Get();
        *press = Press{};
        if (target == nullptr) continue;
        const Vector2 at{pointer.x, pointer.y};
        const RaycastResult hit = Raycast(at);
        Deliver(*target, PointerEventType::Up, {pointer.id, at, target, hit.Object});
        // Pressed on one button and released on another, the first gets Up and neither gets Click.
        if (hit.Target == target) Deliver(*target, PointerEventType::Click, {pointer.id, at, target, hit.Object});
    }
    for (Press& press : _presses) {
        if (!press.Active) continue;
        GameObject* target = press.Target.Get();
        // A press whose pointer is no longer held, and which had no up of its own, is closed with
        // an Up and no Click. The position is sent as zero.
        if (!Input::IsPointerHeld(press.PointerId)) {
            // Copied first, since clearing the slot wipes PointerId.
            const int id = press.PointerId;
            press = Press{};
            if (target != nullptr) Deliver(*target, PointerEventType::Up, {id, {0.0f, 0.0f}, target, nullptr});
            continue;
        }
        // Buttons show the press only while the pointer that pressed them is over them.
        if (target == nullptr) continue;
        for (std::size_t h = 0; h < Input::HeldPointerCount(); ++h) {
            const Input::Pointer held = Input::HeldPointer(h);
            if (held.id != press.PointerId) continue;
            // Compares the event target, not the bare rectangle, so a pointer over something
            // covering the button counts as outside.
            const bool inside = Raycast({held.x, held.y}).Target == target;
            for (const auto& component : target->Components()) {
                if (auto* button = dynamic_cast<Button*>(component.get())) button->SetPressingPointerInside(inside);
            }
        }
    }
}

} // namespace Platform
