#pragma once
#include "framework/utils/Tweener.h"
#include "platform/math/Math.h"

namespace Velk::Utils {

// Drives the local Euler angles (degrees) of its own object: the two angle triples are taken as
// 3-vectors and interpolated spherically and unclamped (the direction turns along the arc between them by
// the fraction of their angle, the length goes linearly). Angles are read back in [0, 360) by the engine.
class TweenerRotation : public Tweener {
public:
    // Authored.
    Platform::Vector3 _from{};
    Platform::Vector3 _to{};

    void Awake() override;

protected:
    void EvaluateTween(float curveValue) override;

private:
    Platform::Transform* _transform = nullptr;  // the object's own transform
};

} // namespace Velk::Utils
