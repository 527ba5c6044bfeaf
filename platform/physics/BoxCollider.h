#pragma once
#include <optional>

#include "platform/math/Math.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/Component.h"

namespace Platform {

class Transform;

// A box in the local space of its object (Center, Size), so it turns, moves and scales with the object's
// world matrix: an oriented box in the world. Ray casts see it while it is enabled and its object is
// active in the hierarchy and not being destroyed.
class BoxCollider final : public Component {
public:
    Vector3 Center{0.0f};  // local
    Vector3 Size{1.0f};    // local, full edge lengths

    BoxCollider();
    ~BoxCollider() override;

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    // Enabled, on an object active in the hierarchy and not pending destruction.
    bool IsLive() const;

    // The hit of the ray origin + t * direction, 0 <= t <= maxDistance, with this box; direction must be
    // of unit length. A ray that starts inside the box hits it at distance 0, facing the ray.
    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance);

    // False when the ray surely misses: a test against a sphere around the box, made from the parent's
    // world matrix and this object's local pose, so the object's own world matrix is not computed (on a
    // turning ring every tile's matrix changes every frame; only the few boxes near the ray need theirs).
    bool MayHit(const Vector3& origin, const Vector3& direction, float maxDistance) const;

private:
    bool _enabled = true;
    mutable const Transform* _transform = nullptr;  // the object's, cached at the first test
};

} // namespace Platform
