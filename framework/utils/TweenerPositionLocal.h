#pragma once
#include "framework/utils/Tweener.h"
#include "platform/math/Math.h"

namespace Velk::Utils {

// Drives the local position of its own object (unclamped linear interpolation).
class TweenerPositionLocal : public Tweener {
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
