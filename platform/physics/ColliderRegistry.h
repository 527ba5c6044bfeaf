#pragma once
#include <cstdint>
#include <vector>

namespace Platform {

class BoxCollider;

// Every live box collider. Colliders enter when they are made and leave when they are freed, each in
// constant time, so freeing a scene of n colliders costs O(n); the list is therefore in no particular
// order, and whoever needs creation order reads BoxCollider::CreationOrder. Ray casts walk this list.
// Main thread only.
class ColliderRegistry {
public:
    static void Add(BoxCollider* collider);
    static void Remove(BoxCollider* collider);
    static const std::vector<BoxCollider*>& All();
};

} // namespace Platform
