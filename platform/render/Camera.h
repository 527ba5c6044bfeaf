#pragma once
#include <cstddef>
#include <vector>

#include "platform/render/Color.h"
#include "platform/scene/Component.h"

namespace Platform {

// A perspective camera looking along its transform's +z with +y up. Its scale is ignored.
class Camera final : public Component {
public:
    Camera();
    ~Camera() override;

    float GetFieldOfView() const { return _fieldOfView; }  // vertical, degrees
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float GetNearClipPlane() const { return _near; }
    void SetNearClipPlane(float distance) { _near = distance; }
    float GetFarClipPlane() const { return _far; }
    void SetFarClipPlane(float distance) { _far = distance; }
    // What the frame is cleared to when the scene has no sky material.
    const Color& GetBackgroundColor() const { return _background; }
    void SetBackgroundColor(const Color& color) { _background = color; }
    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }

    // World to view space (right-handed for OpenGL: the camera looks down -z of view space).
    Matrix4 WorldToCameraMatrix() const;
    Matrix4 ProjectionMatrix(float aspect) const;
    // x, y in [0, 1] from the bottom left of the view; z is the distance in front of the camera.
    Vector3 WorldToViewportPoint(const Vector3& world, float aspect) const;

    // The first enabled camera on an active object, in creation order; null when there is none.
    static Camera* Main();

private:
    float _fieldOfView = 60.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    Color _background{0.2f, 0.3f, 0.45f, 1.0f};
    bool _enabled = true;
    std::size_t _registrySlot = 0;  // place in the registry of its kind
};

} // namespace Platform
