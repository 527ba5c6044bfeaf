#pragma once
#include <vector>

namespace Platform {

class BoxCollider;

// Every live box collider, in creation order. Colliders enter when they are made and leave when they are
// freed; ray casts walk this list. Main thread only.
class ColliderRegistry {
public:
    static void Add(BoxCollider* collider);
    static void Remove(BoxCollider* collider);
    static const std::vector<BoxCollider*>& All();
};

} // namespace Platform
