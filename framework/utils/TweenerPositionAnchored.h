#pragma once
#include "framework/utils/Tweener.h"
#include "platform/math/Math.h"

namespace Platform {
class RectTransform;
}

namespace Velk::Utils {

// Drives the anchored position of the RectTransform of its own object: x and y of the unclamped linear
// interpolation of the two vectors (z is dropped).
class TweenerPositionAnchored : public Tweener {
public:
    // Authored.
    Platform::Vector3 _from{0.0f};
    Platform::Vector3 _to{0.0f};

    void Awake() override;

protected:
    void EvaluateTween(float curveValue) override;

private:
    Platform::RectTransform* _rectTransform = nullptr;
};

} // namespace Velk::Utils
