/*
 * Advances a stored yaw each frame and rebuilds the local rotation from it.
 */
#include "game/path/SimpleRotation.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/math/Math.h"
#include "platform/scene/Transform.h"

void SimpleRotation::Awake() { _yaw = GetTransform().GetLocalEulerAngles().y; }

void SimpleRotation::Update() {
    _yaw += Speed * Platform::Time::DeltaTime();
    // Wraps either way: 370 becomes 10, and -10 becomes 350.
    _yaw -= 360.0f * std::floor(_yaw / 360.0f);
    if (_yaw > MaxY) _yaw = MinY;
    GetTransform().SetLocalRotation(Platform::Math::AngleAxis(_yaw, Platform::Vector3(0.0f, 1.0f, 0.0f)));
}
