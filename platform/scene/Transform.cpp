/*
 * Keeps each object's pose in a tree where the local position, rotation and scale are the stored
 * truth and the world matrix and world rotation are caches. Local setters write a value and mark
 * the subtree dirty; world getters recompute on demand, walking up the parents first. World
 * setters convert their value into the parent's space and end in the local setters. Reparenting
 * also moves the object between a parent's children and a scene's root list, then passes on any
 * change of activation.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cassert>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace Platform {

// The early return holds because LocalToWorldMatrix cleans the parent before the child, so a clean
// transform does not sit under a dirty one. Code that cleans or links transforms in another order
// would leave stale matrices below.
void Transform::MarkDirty() {
    if (_dirty) return;  // a dirty transform's descendants are dirty already
    _dirty = true;
    for (Transform* child : _children) child->MarkDirty();
}

const Matrix4& Transform::LocalToWorldMatrix() const {
    if (_dirty) {
        Matrix4 local = glm::mat4_cast(_localRotation);
        // Scaling the columns of the rotation matrix equals rotation times scale, so a point is
        // scaled first, then rotated, then moved by column 3.
        local[0] *= _localScale.x;
        local[1] *= _localScale.y;
        local[2] *= _localScale.z;
        local[3] = Vector4(_localPosition, 1.0f);
        if (_parent != nullptr) {
            // The parent's matrix is brought up to date first, which recurses to the nearest clean
            // ancestor. The rotation is kept beside the matrix because it cannot be read back
            // simply once scale is mixed in; normalizing stops rounding errors from growing down
            // the chain.
            _localToWorld = _parent->LocalToWorldMatrix() * local;
            _worldRotation = glm::normalize(_parent->GetRotation() * _localRotation);
        } else {
            _localToWorld = local;
            _worldRotation = _localRotation;
        }
        _dirty = false;
    }
    return _localToWorld;
}

std::size_t Transform::GetSiblingIndex() const {
    // A root gives 0 whatever its place among the scene's roots.
    if (_parent == nullptr) return 0;
    const auto& siblings = _parent->_children;
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// Looks one level down only; among children of equal name the first in order wins.
Transform* Transform::Find(std::string_view childName) const {
    for (Transform* child : _children) {
        if (child->GetGameObject().GetName() == childName) return child;
    }
    return nullptr;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent != nullptr) t = t->_parent;
    return *t;
}

// An object is listed in one place, its parent's children or its scene's roots, and this removes
// it from there. For a root, _scene is left set, so the caller must update it.
void Transform::DetachFromParent() {
    GameObject& self = GetGameObject();
    if (_parent != nullptr) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        _parent = nullptr;
    } else if (self._scene != nullptr) {
        auto& roots = self._scene->_roots;
        roots.erase(std::remove(roots.begin(), roots.end(), &self), roots.end());
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // A null parent counts as unchanged only for an object already in a scene's root list. One
    // with neither parent nor scene goes on, so that it gets registered as a root.
    if (parent == _parent && (parent != nullptr || GetGameObject()._scene != nullptr)) return;
    // Walks up from the new parent to refuse a cycle, which would make every upward walk endless.
    // Where assert is compiled out, the call returns with nothing changed.
    for (Transform* p = parent; p != nullptr; p = p->_parent) {
        assert(p != this && "SetParent would make a transform its own ancestor; choose another parent");
        if (p == this) return;
    }
    GameObject& self = GetGameObject();
    // Activation, world pose and scene are read before detaching, while they still reflect the old
    // parent.
    const bool wasActive = self.IsActiveInHierarchy();
    const Vector3 worldPosition = GetPosition();
    const Quaternion worldRotation = GetRotation();
    const Vector3 worldScale = GetLossyScale();
    Scene* formerScene = self.GetScene();

    DetachFromParent();
    if (parent != nullptr) {
        _parent = parent;
        parent->_children.push_back(this);
        // Only roots carry _scene; DetachFromParent relies on this to find the list that holds the
        // object.
        self._scene = nullptr;
    } else {
        Scene* scene = formerScene != nullptr ? formerScene : SceneManager::GetActiveScene();
        self._scene = scene;
        scene->_roots.push_back(&self);
    }
    if (worldPositionStays) {
        if (parent != nullptr) {
            // Undoes the parent's transform: under an unrotated parent at (10, 0, 0) with scale 2,
            // world (14, 0, 0) becomes local (2, 0, 0).
            _localPosition = Vector3(glm::inverse(parent->LocalToWorldMatrix()) * Vector4(worldPosition, 1.0f));
            _localRotation = glm::normalize(glm::inverse(parent->GetRotation()) * worldRotation);
            const Vector3 parentScale = parent->GetLossyScale();
            // World scale 6 under parent scale 2 gives 3. A parent axis of 0 cannot be undone, so
            // that axis becomes 0 instead of dividing by zero.
            _localScale = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0.0f,
                                  parentScale.y != 0 ? worldScale.y / parentScale.y : 0.0f,
                                  parentScale.z != 0 ? worldScale.z / parentScale.z : 0.0f);
        } else {
            _localPosition = worldPosition;
            _localRotation = worldRotation;
            _localScale = worldScale;
        }
    }
    // Clearing the flag first gets MarkDirty past its early return, so it visits the children
    // whatever state this transform was in. The setters below do the same.
    _dirty = false;
    MarkDirty();
    // Runs after links and pose are final, so whatever activation calls sees the finished state. A
    // move that leaves the state unchanged propagates nothing.
    self.RefreshActiveInHierarchy();
    const bool nowActive = self.IsActiveInHierarchy();
    if (wasActive != nowActive) self.PropagateActivation(nowActive);
}

void Transform::SetLocalPosition(const Vector3& position) {
    _localPosition = position;
    _dirty = false;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& rotation) {
    _localRotation = glm::normalize(rotation);
    _dirty = false;
    MarkDirty();
}
Vector3 Transform::GetLocalEulerAngles() const { return Math::ToEuler(_localRotation); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Math::Euler(degrees)); }
void Transform::SetLocalScale(const Vector3& scale) {
    _localScale = scale;
    _dirty = false;
    MarkDirty();
}
// Sets both values with one walk over the descendants instead of two.
void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    _localPosition = position;
    _localRotation = glm::normalize(rotation);
    _dirty = false;
    MarkDirty();
}

Vector3 Transform::GetPosition() const { return Vector3(LocalToWorldMatrix()[3]); }
void Transform::SetPosition(const Vector3& position) {
    if (_parent == nullptr) {
        SetLocalPosition(position);
    } else {
        SetLocalPosition(Vector3(glm::inverse(_parent->LocalToWorldMatrix()) * Vector4(position, 1.0f)));
    }
}
Quaternion Transform::GetRotation() const {
    // Called for its side effect: it refreshes _worldRotation when dirty.
    LocalToWorldMatrix();
    return _worldRotation;
}
void Transform::SetRotation(const Quaternion& rotation) {
    if (_parent == nullptr) {
        SetLocalRotation(rotation);
    } else {
        // Under a parent turned 90 degrees about y, a wanted world turn of 120 about y is stored
        // as 30.
        SetLocalRotation(glm::inverse(_parent->GetRotation()) * rotation);
    }
}
Vector3 Transform::GetEulerAngles() const { return Math::ToEuler(GetRotation()); }
void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(Math::Euler(degrees)); }
// Multiplies local scales up the chain on each call, uncached and ignoring rotations. It is
// therefore only approximate when a rotated child sits under an unevenly scaled parent.
Vector3 Transform::GetLossyScale() const {
    return _parent != nullptr ? _parent->GetLossyScale() * _localScale : _localScale;
}

// Multiplying on the right turns about the own axes, on the left about the world axes; swapping
// the factors would swap the meaning of the two spaces.
void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    if (space == Space::Self) {
        SetLocalRotation(_localRotation * Math::Euler(eulerDegrees));
    } else {
        SetRotation(Math::Euler(eulerDegrees) * GetRotation());
    }
}
void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    if (space == Space::Self) {
        SetLocalRotation(_localRotation * Math::AngleAxis(degrees, axis));
    } else {
        SetRotation(Math::AngleAxis(degrees, axis) * GetRotation());
    }
}
// A Self offset is rotated but not scaled: (0, 0, 1) on a transform turned 90 degrees about y
// moves it 1 unit along world x, whatever its scale.
void Transform::Translate(const Vector3& offset, Space space) {
    SetPosition(GetPosition() + (space == Space::Self ? GetRotation() * offset : offset));
}

// Built from the rotation alone, so these axes keep unit length and a negative scale does not flip
// them.
Vector3 Transform::Forward() const { return GetRotation() * Vector3(0, 0, 1); }
Vector3 Transform::Right() const { return GetRotation() * Vector3(1, 0, 0); }
Vector3 Transform::Up() const { return GetRotation() * Vector3(0, 1, 0); }

Vector3 Transform::TransformPoint(const Vector3& point) const {
    return Vector3(LocalToWorldMatrix() * Vector4(point, 1.0f));
}
// Needs an invertible matrix, so no scale along the chain may be 0.
Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    return Vector3(glm::inverse(LocalToWorldMatrix()) * Vector4(point, 1.0f));
}
// Rotates only: position and scale have no effect and the length is kept.
Vector3 Transform::TransformDirection(const Vector3& direction) const { return GetRotation() * direction; }

} // namespace Platform
