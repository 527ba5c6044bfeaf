/*
 * Blends two authored colours by the curve value and writes the result to the Graphic on the same
 * object.
 */
#include "framework/utils/TweenerGraphicColor.h"

#include <cassert>

#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"

namespace Velk::Utils {

void TweenerGraphicColor::Awake() {
    _graphic = GetGameObject().GetComponent<Platform::Graphic>();
    assert(_graphic != nullptr && "TweenerGraphicColor needs a Graphic (Image, Text, ...) on its own object");
}

void TweenerGraphicColor::EvaluateTween(float curveValue) {
    // Evaluation can come before Awake has filled the pointer, so the lookup is repeated here
    // while it is still null.
    if (_graphic == nullptr) _graphic = GetGameObject().GetComponent<Platform::Graphic>();
    _graphic->SetColor(_from + (_to - _from) * curveValue);
}

} // namespace Velk::Utils
