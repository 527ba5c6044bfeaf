#include "framework/utils/TweenerPositionLocal.h"

#include "platform/scene/Transform.h"

namespace Velk::Utils {

void TweenerPositionLocal::Awake() { _transform = &GetTransform(); }

void TweenerPositionLocal::EvaluateTween(float curveValue) {
    if (_transform == nullptr) _transform = &GetTransform();  // reset before its object was ever active
    _transform->SetLocalPosition(Platform::Math::LerpUnclamped(_from, _to, curveValue));
}

} // namespace Velk::Utils
