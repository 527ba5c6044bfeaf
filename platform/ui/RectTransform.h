#pragma once
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/Affine2D.h"
#include "platform/ui/UiRect.h"

namespace Platform {

class Canvas;

// The rectangle of a UI element inside its parent's rectangle. It sits beside the object's Transform and
// takes the hierarchy (parent, children in order, active flags) from it; every object of a UI tree
// carries one (an object without one, and everything under it, is not part of the UI).
//
// Canvas units, origin at the top left of the parent's rectangle, y down. Anchors and the pivot are
// fractions of the parent's and the own rectangle: (0, 0) is the top left, (1, 1) the bottom right.
// - The anchors mark a region of the parent: equal anchors pin a point, different ones stretch.
// - Size = (AnchorMax - AnchorMin) * parent size + SizeDelta.
// - AnchoredPosition moves the pivot from its reference point (the anchor region's point at Pivot).
// - The object's Transform adds on top, about the pivot: local scale (x, y), local rotation about z
//   (positive turns counter-clockwise on screen), and local position (x, y) as an offset in canvas
//   units (y down). Tweeners of scale, rotation and position therefore move UI elements too.
//
//     auto* rect = object->AddComponent<RectTransform>();
//     rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});    // bottom centre
//     rect->Pivot = {0.5f, 1.0f};
//     rect->AnchoredPosition = {0.0f, -80.0f};           // 80 units above the bottom edge
//     rect->SizeDelta = {600.0f, 180.0f};
//
// The resolved rectangle is known after the UI's layout stage (UiSystem::Layout) and stays as laid out
// until the next one.
class RectTransform final : public Component {
public:
    RectTransform();
    ~RectTransform() override;

    Vector2 AnchorMin{0.5f, 0.5f};
    Vector2 AnchorMax{0.5f, 0.5f};
    Vector2 Pivot{0.5f, 0.5f};
    Vector2 AnchoredPosition{0.0f, 0.0f};
    Vector2 SizeDelta{100.0f, 100.0f};
    // Laid out in the canvas's safe area (the screen less what a notch, rounded corners or a home bar
    // may cover: Input::SafeInsets) instead of its parent's rectangle. For the children of a canvas.
    bool FitsSafeArea = false;

    void SetAnchors(Vector2 min, Vector2 max) {
        AnchorMin = min;
        AnchorMax = max;
    }
    // Fills the parent's rectangle, inset by the given margins (canvas units).
    void Stretch(float left = 0.0f, float top = 0.0f, float right = 0.0f, float bottom = 0.0f);
    // A fixed-size rectangle whose pivot sits at an anchor point of the parent (the pivot is the same
    // point of the own rectangle), moved by position: Place({1, 0}, {-40, 40}, {200, 120}) is 40 units in
    // from the top right corner.
    void Place(Vector2 anchorAndPivot, Vector2 position, Vector2 size);

    // Results of the last layout.
    bool WasLaidOut() const;  // laid out by the latest layout stage (active under a canvas then)
    Vector2 Size() const { return _size; }  // canvas units
    const Affine2D& ToScreen() const { return _toScreen; }  // own rectangle space -> drawable pixels
    UiRect ScreenRect() const;  // bounds on screen, drawable pixels
    Vector2 ScreenCenter() const { return _toScreen.Map(_size * 0.5f); }
    Canvas* GetCanvas() const { return _canvas; }

private:
    friend class Canvas;
    Vector2 _size{0.0f, 0.0f};
    Affine2D _toScreen;
    Canvas* _canvas = nullptr;
    unsigned _layoutStamp = 0;
};

} // namespace Platform
