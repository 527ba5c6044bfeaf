#pragma once
#include "framework/utils/Tweener.h"
#include "platform/render/Color.h"

namespace Platform {
class Graphic;
}

namespace Velk::Utils {

// Drives all four channels of the colour of the Graphic on its own object (unclamped, component-wise
// linear interpolation).
class TweenerGraphicColor : public Tweener {
public:
    // Authored.
    Platform::Color _from{1.0f};
    Platform::Color _to{1.0f};

    void Awake() override;

protected:
    void EvaluateTween(float curveValue) override;

private:
    Platform::Graphic* _graphic = nullptr;
};

} // namespace Velk::Utils
