#include "framework/utils/TweenerCanvasGroupAlfa.h"

#include <cassert>

#include "platform/math/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace Velk::Utils {

void TweenerCanvasGroupAlfa::Awake() {
    _canvasGroup = GetGameObject().GetComponent<Platform::CanvasGroup>();
    assert(_canvasGroup != nullptr && "TweenerCanvasGroupAlfa needs a CanvasGroup on its own object");
}

void TweenerCanvasGroupAlfa::EvaluateTween(float curveValue) {
    // Also reached before Awake when an animator resets a tweener whose object has never been active.
    if (_canvasGroup == nullptr) _canvasGroup = GetGameObject().GetComponent<Platform::CanvasGroup>();
    _canvasGroup->Alpha = Platform::Math::LerpUnclamped(_from, _to, curveValue);
}

} // namespace Velk::Utils
