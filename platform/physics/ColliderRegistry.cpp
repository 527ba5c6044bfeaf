/*
 * Keeps one program-wide list of collider pointers, where each collider stores its own index so
 * that Remove needs no search, at the cost of the list's order.
 */
#include "platform/physics/ColliderRegistry.h"

#include "platform/physics/BoxCollider.h"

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
std::uint64_t nextCreationOrder = 0;
} // namespace

void ColliderRegistry::Add(BoxCollider* collider) {
    auto& colliders = Colliders();
    collider->_registryIndex = colliders.size();
    collider->_creationOrder = nextCreationOrder++;
    colliders.push_back(collider);
}

void ColliderRegistry::Remove(BoxCollider* collider) {
    // The last collider takes the freed place.
    auto& colliders = Colliders();
    const std::size_t index = collider->_registryIndex;
    // A collider not found at its recorded place, such as one already removed, is left alone.
    if (index >= colliders.size() || colliders[index] != collider) return;
    BoxCollider* last = colliders.back();
    colliders[index] = last;
    last->_registryIndex = index;
    colliders.pop_back();
    // Must come last: when the collider is itself the last entry, the update of last writes to the
    // same field.
    collider->_registryIndex = SIZE_MAX;
}

const std::vector<BoxCollider*>& ColliderRegistry::All() { return Colliders(); }

} // namespace Platform
