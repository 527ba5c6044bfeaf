#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/physics/ColliderRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Platform {

BoxCollider::BoxCollider() { ColliderRegistry::Add(this); }
BoxCollider::~BoxCollider() { ColliderRegistry::Remove(this); }

bool BoxCollider::IsLive() const {
    const GameObject& object = GetGameObject();
    return _enabled && !object.IsDestroyPending() && object.IsActiveInHierarchy();
}

bool BoxCollider::RootBoundIsCurrent() const {
    if (_chainDepth < 0 || std::memcmp(&Center, &_boundCenter, sizeof(Vector3)) != 0 ||
        std::memcmp(&Size, &_boundSize, sizeof(Vector3)) != 0) {
        return false;
    }
    const Transform* t = _transform;
    for (int i = 0; i < _chainDepth; ++i) {
        const Link& link = _chain[static_cast<std::size_t>(i)];
        // Bitwise: the values the sphere was made from, exactly (and cheaper than float compares).
        if (t != link.transform || std::memcmp(&t->GetLocalPosition(), &link.position, sizeof(Vector3)) != 0 ||
            std::memcmp(&t->GetLocalRotation(), &link.rotation, sizeof(Quaternion)) != 0 ||
            std::memcmp(&t->GetLocalScale(), &link.scale, sizeof(Vector3)) != 0) {
            return false;
        }
        t = t->GetParent();
    }
    return t == _root && t->GetParent() == nullptr;
}

void BoxCollider::MakeRootBound() const {
    _boundCenter = Center;
    _boundSize = Size;
    Vector3 center = Center;
    const Vector3 half = 0.5f * Size;
    float radiusSquared = glm::dot(half, half);
    int depth = 0;
    const Transform* t = _transform;
    for (; t->GetParent() != nullptr; t = t->GetParent(), ++depth) {
        if (depth == MaxCachedDepth) {
            _tooDeep = true;
            _chainDepth = -1;
            return;
        }
        const Vector3& scale = t->GetLocalScale();
        _chain[static_cast<std::size_t>(depth)] = {t, t->GetLocalPosition(), t->GetLocalRotation(), scale};
        center = t->GetLocalPosition() + t->GetLocalRotation() * (scale * center);
        // No length grows by more than the largest scale factor.
        const float stretch = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        radiusSquared *= stretch * stretch;
    }
    _root = t;
    _rootCenter = center;
    _rootRadiusSquared = radiusSquared;
    _chainDepth = depth;
}

bool BoxCollider::MayHit(const Vector3& origin, const Vector3& direction, float maxDistance) const {
    if (_transform == nullptr) _transform = &GetTransform();
    Vector3 center;
    float radiusSquared = 0.0f;
    const Transform* space = nullptr;  // whose world matrix takes center to the world (null: none)
    if (!_tooDeep && !RootBoundIsCurrent()) MakeRootBound();
    if (!_tooDeep) {
        center = _rootCenter;
        radiusSquared = _rootRadiusSquared;
        space = _root;
    } else {
        const Transform& t = *_transform;
        const Vector3& scale = t.GetLocalScale();
        center = t.GetLocalPosition() + t.GetLocalRotation() * (scale * Center);
        radiusSquared = glm::dot(0.5f * Size * scale, 0.5f * Size * scale);
        space = t.GetParent();
    }
    Vector3 worldCenter = center;
    if (space != nullptr) {
        // Written out column by column: building a vec4 to multiply stalls on store forwarding, and this
        // runs for every collider on every ray.
        const Matrix4& m = space->LocalToWorldMatrix();
        const Vector3 x(m[0]), y(m[1]), z(m[2]);
        worldCenter = x * center.x + y * center.y + z * center.z + Vector3(m[3]);
        radiusSquared *= std::max(std::max(glm::dot(x, x), glm::dot(y, y)), glm::dot(z, z));
    }
    const float along = std::clamp(glm::dot(worldCenter - origin, direction), 0.0f, maxDistance);
    const Vector3 closest = origin + along * direction - worldCenter;
    // A little slack for rounding, so a box touching the ray's end is never dropped here.
    return glm::dot(closest, closest) <= radiusSquared * 1.0001f + 1e-6f;
}

std::optional<RaycastHit> BoxCollider::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance) {
    // Slab test in the box's local space. The local direction is not renormalised, so the ray parameter
    // is the same in both spaces and stays a world distance.
    const Matrix4 toLocal = glm::inverse(GetTransform().LocalToWorldMatrix());
    const Vector3 localOrigin = Vector3(toLocal * Vector4(origin, 1.0f));
    const Vector3 localDirection = glm::mat3(toLocal) * direction;
    const Vector3 half = 0.5f * Size;
    const Vector3 lo = Center - half;
    const Vector3 hi = Center + half;

    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = localOrigin[axis];
        const float d = localDirection[axis];
        if (std::abs(d) < 1e-12f) {
            if (o < lo[axis] || o > hi[axis]) return std::nullopt;
            continue;
        }
        float t0 = (lo[axis] - o) / d;
        float t1 = (hi[axis] - o) / d;
        float sign = -1.0f;  // entering through the low face
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1.0f;
        }
        if (t0 > tEnter) {
            tEnter = t0;
            enterAxis = axis;
            enterSign = sign;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return std::nullopt;
    }
    if (tExit < 0.0f || tEnter > maxDistance) return std::nullopt;

    RaycastHit hit;
    hit.collider = this;
    if (tEnter <= 0.0f || enterAxis < 0) {
        hit.distance = 0.0f;
        hit.point = origin;
        hit.normal = -direction;
    } else {
        hit.distance = tEnter;
        hit.point = origin + tEnter * direction;
        Vector3 localNormal(0.0f);
        localNormal[enterAxis] = enterSign;
        // Normals go to the world by the inverse transpose, which keeps them upright under scaling.
        hit.normal = glm::normalize(glm::transpose(glm::mat3(toLocal)) * localNormal);
    }
    return hit;
}

} // namespace Platform
