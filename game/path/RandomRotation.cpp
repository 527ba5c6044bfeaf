/*
 * Applies a random turn on waking, on enabling, or both, as the two flags choose.
 */
#include "game/path/RandomRotation.h"

#include "platform/core/Random.h"
#include "platform/scene/Transform.h"

void RandomRotation::RandomRotate() {
    const float x = RotateX ? static_cast<float>(Platform::Random::Range(0, 360)) : 0.0f;
    const float y = RotateY ? static_cast<float>(Platform::Random::Range(0, 360)) : 0.0f;
    const float z = RotateZ ? static_cast<float>(Platform::Random::Range(0, 360)) : 0.0f;
    // Added to the current rotation, not set in its place, so repeated activations build on each
    // other.
    GetTransform().Rotate(Platform::Vector3(x, y, z), Platform::Space::Self);
}

void RandomRotation::Awake() {
    if (RotateOnAwake) RandomRotate();
}

void RandomRotation::OnEnable() {
    if (RotateOnEnable) RandomRotate();
}
