#pragma once
#include "framework/utils/Tweener.h"

namespace Platform {
class CanvasGroup;
}

namespace Velk::Utils {

// Drives the opacity of the CanvasGroup on its own object (unclamped linear interpolation).
class TweenerCanvasGroupAlfa : public Tweener {
public:
    // Authored.
    float _from = 0.0f;
    float _to = 1.0f;

    void Awake() override;

protected:
    void EvaluateTween(float curveValue) override;

private:
    Platform::CanvasGroup* _canvasGroup = nullptr;
};

} // namespace Velk::Utils
