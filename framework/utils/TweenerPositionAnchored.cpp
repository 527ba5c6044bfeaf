/*
 * Blends two authored vectors by the curve value and writes x and y to the RectTransform on the
 * same object.
 */
#include "framework/utils/TweenerPositionAnchored.h"

#include <cassert>

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace Velk::Utils {

void TweenerPositionAnchored::Awake() {
    _rectTransform = GetGameObject().GetComponent<Platform::RectTransform>();
    assert(_rectTransform != nullptr && "TweenerPositionAnchored moves UI elements: its object needs a RectTransform");
}

void TweenerPositionAnchored::EvaluateTween(float curveValue) {
    // Covers an evaluation that comes before Awake, when the pointer is still null.
    if (_rectTransform == nullptr) _rectTransform = GetGameObject().GetComponent<Platform::RectTransform>();
    // The curve value is not clamped: from x 0 to x 100, a value of 1.1 gives 110.
    const Platform::Vector3 position = Platform::Math::LerpUnclamped(_from, _to, curveValue);
    _rectTransform->AnchoredPosition = {position.x, position.y};
}

} // namespace Velk::Utils
