#pragma once
#include <array>

#include "platform/core/Input.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/PointerHandler.h"

namespace Platform {

// Sends the pointer downs and ups of each frame (from Platform::Input) to the UI, as laid out by the
// latest layout stage:
// - A down goes to the topmost raycast target under the pointer (highest canvas first, then the element
//   drawn last), or rather to its nearest ancestor (itself included) with an enabled pointer handler;
//   every enabled handler on that object receives it.
// - The up of that pointer goes to the same object, wherever the pointer is now; a click follows when
//   the pointer is released over an element that resolves to the same object.
// - A CanvasGroup that does not block raycasts lets the pointer through its elements; one that is not
//   interactable stops the events at its elements (they still cover what lies below).
// - A pointer that disappears without an up (focus lost) gets an up and no click.
// Hit tests use the rectangles of the latest layout (the previous frame's): what is shown is what is hit.
// Pointer events made up by code (the autoplay bot) must be pushed into Input after the backend polled
// its events (an observer of PollEvents) to reach the pointer stage of the same frame.
class EventSystem {
public:
    struct RaycastResult {
        GameObject* Object = nullptr;  // the topmost raycast target under the point, or null
        GameObject* Target = nullptr;  // the object that would take the event, or null
    };

    // The frame's pointer events (the UiPointerEvents stage).
    void Dispatch();

    // What lies under a point in drawable pixels.
    RaycastResult Raycast(Vector2 point) const;
    // Whether the point is over an element that takes part in hit tests (for input that should ignore
    // touches on the UI).
    bool IsPointerOverUi(Vector2 point) const { return Raycast(point).Object != nullptr; }
    // Sends one event to an element as if a pointer had acted on it (keyboard and gamepad presses of
    // on-screen buttons): to the element or its nearest ancestor with an enabled handler. Returns the
    // object that took it, or null when none would (no handler, or under a group that is not
    // interactable or does not block raycasts).
    GameObject* Send(GameObject& element, PointerEventType type);

    // The object a held pointer is pressing, or null.
    GameObject* PressedObject(int pointerId) const;

    // Forgets every press without telling anyone (an engine reset).
    void Reset();

private:
    struct Press {
        int PointerId = 0;
        Ref<GameObject> Target;
        bool Active = false;
    };
    static void Deliver(GameObject& target, PointerEventType type, const PointerEventData& data);
    Press* FindPress(int pointerId);

    std::array<Press, Input::MaxHeldPointers> _presses{};
};

} // namespace Platform
