#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>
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

bool BoxCollider::MayHit(const Vector3& origin, const Vector3& direction, float maxDistance) const {
    if (_transform == nullptr) _transform = &GetTransform();
    const Transform& t = *_transform;
    const Vector3& scale = t.GetLocalScale();
    // Centre and half diagonal in the parent's space.
    const Vector3 center = t.GetLocalPosition() + t.GetLocalRotation() * (scale * Center);
    float radiusSquared = glm::dot(0.5f * Size * scale, 0.5f * Size * scale);
    Vector3 worldCenter = center;
    if (const Transform* parent = t.GetParent()) {
        const Matrix4& toWorld = parent->LocalToWorldMatrix();
        worldCenter = Vector3(toWorld * Vector4(center, 1.0f));
        // The parent stretches no length by more than its longest axis.
        const float stretch = std::max({glm::dot(Vector3(toWorld[0]), Vector3(toWorld[0])),
                                        glm::dot(Vector3(toWorld[1]), Vector3(toWorld[1])),
                                        glm::dot(Vector3(toWorld[2]), Vector3(toWorld[2]))});
        radiusSquared *= stretch;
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
