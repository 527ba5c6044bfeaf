#pragma once
#include "framework/utils/Tweener.h"
#include "platform/render/Color.h"

namespace Platform {
class Graphic;
}

namespace Velk::Utils {

// Drives the alpha of the Graphic on its own object (unclamped linear interpolation); red, green and
// blue stay as they are, so another script may change them meanwhile.
class TweenerGraphicAlfa : public Tweener {
public:
    // Authored.
    float _from = 0.0f;
    float _to = 1.0f;

    void Awake() override;

protected:
    void EvaluateTween(float curveValue) override;

private:
    Platform::Graphic* _graphic = nullptr;
    Platform::Color _color{1.0f};  // scratch
};

} // namespace Velk::Utils
