#include "framework/utils/TweenerPositionLocal.h"

#include "platform/scene/Transform.h"

namespace Velk::Utils {

void TweenerPositionLocal::Awake() { _transform = &GetTransform(); }

void TweenerPositionLocal::EvaluateTween(float curveValue) {
    _transform->SetLocalPosition(Platform::Math::LerpUnclamped(_from, _to, curveValue));
}

} // namespace Velk::Utils
