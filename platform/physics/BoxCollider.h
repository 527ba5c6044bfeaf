#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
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
    // Rises with every collider made: equally near hits are reported in this order.
    std::uint64_t CreationOrder() const { return _creationOrder; }

    // The hit of the ray origin + t * direction, 0 <= t <= maxDistance, with this box; direction must be
    // of unit length. A ray that starts inside the box hits it at distance 0, facing the ray.
    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance);

    // False when the ray surely misses: a test against a sphere around the box. The sphere is kept in the
    // space of the object's root and moved into the world by the root's matrix alone, so on a turning
    // hierarchy (the path's ring turns every frame) no matrix below the root is computed for boxes far
    // from the ray. The root-space sphere is remade whenever a local pose on the way up, the chain of
    // parents, Center or Size differs from when it was made.
    bool MayHit(const Vector3& origin, const Vector3& direction, float maxDistance) const;

private:
    friend class ColliderRegistry;
    static constexpr int MaxCachedDepth = 6;  // deeper objects use their parent's world matrix instead
    struct Link {
        const Transform* transform = nullptr;
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vector3 scale{1.0f};
    };
    bool RootBoundIsCurrent() const;
    void MakeRootBound() const;

    bool _enabled = true;
    std::uint64_t _creationOrder = 0;
    std::size_t _registryIndex = 0;  // place in ColliderRegistry::All
    mutable const Transform* _transform = nullptr;  // the object's, cached at the first test
    // The sphere in root space and what it was made from: the object and its ancestors below the root.
    mutable std::array<Link, MaxCachedDepth> _chain{};
    mutable int _chainDepth = -1;  // -1: not made; 0: the object is a root
    mutable const Transform* _root = nullptr;
    mutable Vector3 _rootCenter{0.0f};
    mutable float _rootRadiusSquared = 0.0f;
    mutable Vector3 _boundCenter{0.0f};
    mutable Vector3 _boundSize{0.0f};
    mutable bool _tooDeep = false;
};

} // namespace Platform
