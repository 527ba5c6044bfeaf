#include "platform/physics/ColliderRegistry.h"

#include <algorithm>

namespace Platform {
namespace {
std::vector<BoxCollider*>& Colliders() {
    static std::vector<BoxCollider*> colliders = [] {
        std::vector<BoxCollider*> v;
        v.reserve(1024);
        return v;
    }();
    return colliders;
}
} // namespace

void ColliderRegistry::Add(BoxCollider* collider) { Colliders().push_back(collider); }

void ColliderRegistry::Remove(BoxCollider* collider) {
    // Stable erase: the order of equally distant hits follows creation order, run after run.
    auto& colliders = Colliders();
    const auto it = std::find(colliders.begin(), colliders.end(), collider);
    if (it != colliders.end()) colliders.erase(it);
}

const std::vector<BoxCollider*>& ColliderRegistry::All() { return Colliders(); }

} // namespace Platform
