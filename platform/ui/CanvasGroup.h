#pragma once
#include "platform/scene/Component.h"

namespace Platform {

// Settings for every UI element at and under its object. Nested groups combine: opacities multiply;
// an element is interactable only if every group above it is, and takes part in hit tests only if every
// group above it blocks raycasts.
// - Alpha: multiplies the opacity of everything drawn under the group.
// - Interactable false: elements under it are still hit (they stop the pointer from reaching what lies
//   below) but receive no pointer events, and buttons under it look disabled.
// - BlocksRaycasts false: elements under it are skipped by hit tests, so the pointer reaches what lies
//   below.
class CanvasGroup final : public Component {
public:
    float Alpha = 1.0f;
    bool Interactable = true;
    bool BlocksRaycasts = true;
};

} // namespace Platform
