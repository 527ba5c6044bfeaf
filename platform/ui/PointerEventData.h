#pragma once
#include "platform/math/Math.h"

namespace Platform {

class GameObject;

// What a pointer handler is told about a pointer event.
struct PointerEventData {
    int PointerId = 0;
    Vector2 Position{0.0f, 0.0f};     // drawable pixels, origin at the top left
    GameObject* Target = nullptr;     // the object whose handlers receive the event
    GameObject* HitObject = nullptr;  // the raycast target under the pointer (null when the pointer is over nothing)
};

} // namespace Platform
