#include "framework/utils/TweenerRotation.h"

#include "platform/scene/Transform.h"

namespace Velk::Utils {

void TweenerRotation::Awake() { _transform = &GetTransform(); }

void TweenerRotation::EvaluateTween(float curveValue) {
    if (_transform == nullptr) _transform = &GetTransform();  // reset before its object was ever active
    _transform->SetLocalEulerAngles(Platform::Math::SlerpUnclamped(_from, _to, curveValue));
}

} // namespace Velk::Utils
