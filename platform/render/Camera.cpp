#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

namespace Platform {
namespace {
ComponentRegistry<Camera>& Registry() {
    // Never destroyed: components freed by the engine's own teardown at exit may still leave it.
    static auto* registry = new ComponentRegistry<Camera>();
    return *registry;
}
} // namespace

Camera::Camera() { Registry().Add(this, _registrySlot); }
Camera::~Camera() { Registry().Remove(this, _registrySlot); }

Matrix4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    // The engine's world looks along +z; OpenGL's view space along -z: flip z after undoing the pose.
    const Matrix4 undoPose = glm::mat4_cast(glm::conjugate(t.GetRotation())) *
                             glm::translate(Matrix4(1.0f), -t.GetPosition());
    return glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * undoPose;
}

// Drawing only (glm::perspective calls the C library's tan): nothing of the state reads the projection.
Matrix4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspective(_fieldOfView * Math::Deg2Rad, aspect, _near, _far);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world, float aspect) const {
    const Vector4 view = WorldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = ProjectionMatrix(aspect) * view;
    if (clip.w == 0.0f) return {0.5f, 0.5f, 0.0f};
    return {clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, -view.z};
}

Camera* Camera::Main() {
    for (Camera* camera : Registry().Items()) {
        if (camera->_enabled && camera->GetGameObject().IsActiveInHierarchy()) return camera;
    }
    return nullptr;
}

} // namespace Platform
