#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace Platform {

class GameObject;
void DontDestroyOnLoad(GameObject* object);

enum class Space { Self, World };

// Position, rotation and scale relative to the parent, and the ordered children. The world matrix is
// cached and recomputed after a change of this transform or of an ancestor.
class Transform final : public Component {
public:
    Transform* GetParent() const { return _parent; }
    // worldPositionStays: keep the world pose (true) or keep the local values (false).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t GetChildCount() const { return _children.size(); }
    Transform* GetChild(std::size_t index) const { return _children.at(index); }
    const std::vector<Transform*>& Children() const { return _children; }
    std::size_t GetSiblingIndex() const;
    Transform* Find(std::string_view childName) const;  // direct child by name, or null
    Transform& Root();

    const Vector3& GetLocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& position);
    const Quaternion& GetLocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& rotation);
    Vector3 GetLocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);
    const Vector3& GetLocalScale() const { return _localScale; }
    void SetLocalScale(const Vector3& scale);
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 GetPosition() const;
    void SetPosition(const Vector3& position);
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 GetEulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    Vector3 GetLossyScale() const;

    // Turn by Euler degrees (z, then x, then y) about the own axes (Self) or the world axes (World).
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void Translate(const Vector3& offset, Space space = Space::Self);

    Vector3 Forward() const;  // +z of this transform in world space
    Vector3 Right() const;    // +x
    Vector3 Up() const;       // +y

    const Matrix4& LocalToWorldMatrix() const;
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    Vector3 TransformDirection(const Vector3& direction) const;

private:
    friend class GameObject;
    friend class Engine;
    friend void DontDestroyOnLoad(GameObject* object);
    void MarkDirty();
    void DetachFromParent();

    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition{0.0f};
    Quaternion _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 _localScale{1.0f};
    mutable Matrix4 _localToWorld{1.0f};
    mutable Quaternion _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool _dirty = true;
};

} // namespace Platform
