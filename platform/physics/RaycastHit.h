#pragma once
#include "platform/math/Math.h"

namespace Platform {

class BoxCollider;

// One collider crossed by a ray: where (world point), at which face (world normal, unit length), and how
// far along the ray from its origin (world units).
struct RaycastHit {
    BoxCollider* collider = nullptr;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
};

} // namespace Platform
