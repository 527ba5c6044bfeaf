#pragma once
#include <span>
#include <vector>

#include "platform/math/Math.h"
#include "platform/physics/RaycastHit.h"

namespace Platform {

class BoxCollider;

// Ray queries against the live box colliders.
class Physics {
public:
    // Every collider crossed by the ray from origin along direction within maxDistance (both ends
    // included), nearest first; equally near hits in collider creation order. hits is cleared and
    // refilled, so a caller that keeps one buffer allocates nothing once it has grown to the largest
    // count. A zero direction finds nothing. Returns the number of hits.
    static std::size_t RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                  std::vector<RaycastHit>& hits);

    // The same into the engine's own buffer; the view is valid until the next call of this overload.
    static std::span<const RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                                  float maxDistance);

    // The same over the given colliders only (a caller's broad phase), in the same order: the result
    // equals the full query whenever every collider the ray crosses is among the candidates. A
    // candidate listed twice is tested once per listing, so callers list each once.
    static std::size_t RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                  std::span<BoxCollider* const> candidates, std::vector<RaycastHit>& hits);
};

} // namespace Platform
