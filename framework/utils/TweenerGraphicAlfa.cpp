/*
 * Fades a Graphic by rewriting only the alpha of its current colour at each evaluation.
 */
#include "framework/utils/TweenerGraphicAlfa.h"

#include <cassert>

#include "platform/math/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"

namespace Velk::Utils {

void TweenerGraphicAlfa::Awake() {
    _graphic = GetGameObject().GetComponent<Platform::Graphic>();
    assert(_graphic != nullptr && "TweenerGraphicAlfa needs a Graphic (Image, Text, ...) on its own object");
}

void TweenerGraphicAlfa::EvaluateTween(float curveValue) {
    // An animator's Reset can get here before Awake has run.
    if (_graphic == nullptr) _graphic = GetGameObject().GetComponent<Platform::Graphic>();
    _color = _graphic->GetColor();
    // With the default ends 0 and 1, a curve overshoot to 1.2 gives alpha 1.2.
    _color.a = Platform::Math::LerpUnclamped(_from, _to, curveValue);
    _graphic->SetColor(_color);
}

} // namespace Velk::Utils
