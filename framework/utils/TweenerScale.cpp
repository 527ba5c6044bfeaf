#include "framework/utils/TweenerScale.h"

#include "platform/scene/Transform.h"

namespace Velk::Utils {

void TweenerScale::Awake() { _transform = &GetTransform(); }

void TweenerScale::EvaluateTween(float curveValue) {
    if (_transform == nullptr) _transform = &GetTransform();  // reset before its object was ever active
    _transform->SetLocalScale(Platform::Math::LerpUnclamped(_from, _to, curveValue));
}

} // namespace Velk::Utils
