/*
 * Turns a ray into a sorted list of the box colliders it crosses. The other overloads lead to the
 * one taking candidates, which normalises the direction, filters and tests the colliders, and
 * inserts each hit in its place. The overload returning a span views one static buffer that its
 * callers share.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/ColliderRegistry.h"

namespace Platform {

std::size_t Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                std::vector<RaycastHit>& hits) {
    return RaycastAll(origin, direction, maxDistance, ColliderRegistry::All(), hits);
}

std::size_t Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                std::span<BoxCollider* const> candidates, std::vector<RaycastHit>& hits) {
    hits.clear();
    const float length = glm::length(direction);
    // Written as a negation so that a NaN length is refused too.
    if (!(length > 0.0f) || maxDistance < 0.0f) return 0;
    // With a unit direction, distances are world units: direction (0, 0, 2) with maxDistance 5
    // reaches 5 units, not 10.
    const Vector3 unit = direction / length;
    for (BoxCollider* collider : candidates) {
        // The sphere test first: it is cheaper than walking up the hierarchy for the active flags.
        if (!collider->IsEnabled() || !collider->MayHit(origin, unit, maxDistance) || !collider->IsLive()) continue;
        if (auto hit = collider->Raycast(origin, unit, maxDistance)) {
            // Insertion keeps the list sorted by distance, then creation; the lists are short.
            const std::uint64_t order = collider->CreationOrder();
            // The search runs from the back: with distances 1, 4 and 6 stored, a hit at 3 steps
            // past 6 and 4 and lands second.
            auto at = hits.end();
            while (at != hits.begin() && ((at - 1)->distance > hit->distance ||
                                          ((at - 1)->distance == hit->distance &&
                                           (at - 1)->collider->CreationOrder() > order))) {
                --at;
            }
            hits.insert(at, *hit);
        }
    }
    return hits.size();
}

std::span<const RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                float maxDistance) {
    static std::vector<RaycastHit> buffer = [] {
        std::vector<RaycastHit> v;
        v.reserve(64);
        return v;
    }();
    RaycastAll(origin, direction, maxDistance, buffer);
    return buffer;
}

} // namespace Platform
