/*
 * Sets up anchored rectangles and answers questions about the last layout; creating or destroying
 * one tells UiSystem that the structure changed.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/ui/UiSystem.h"

namespace Platform {

RectTransform::RectTransform() { UiSystem::NoteStructureChanged(); }
RectTransform::~RectTransform() { UiSystem::NoteStructureChanged(); }

void RectTransform::Stretch(float left, float top, float right, float bottom) {
    AnchorMin = {0.0f, 0.0f};
    AnchorMax = {1.0f, 1.0f};
    Pivot = {0.5f, 0.5f};
    // Margins of 10 left and 30 right in a parent 200 wide give a delta of -40 and an offset of
    // -10: width 160, from 10 to 170.
    SizeDelta = {-(left + right), -(top + bottom)};
    AnchoredPosition = {(left - right) * 0.5f, (top - bottom) * 0.5f};
}

void RectTransform::Place(Vector2 anchorAndPivot, Vector2 position, Vector2 size) {
    AnchorMin = AnchorMax = Pivot = anchorAndPivot;
    AnchoredPosition = position;
    SizeDelta = size;
}

bool RectTransform::WasLaidOut() const {
    // Stamp 0 marks an element no layout has reached, even if the system's own stamp is 0.
    return _layoutStamp != 0 && _layoutStamp == UiSystem::Get().LayoutStamp();
}

UiRect RectTransform::ScreenRect() const {
    // Under rotation any corner can be the extreme one, so all four are mapped.
    const Vector2 corners[4] = {_toScreen.Map({0.0f, 0.0f}), _toScreen.Map({_size.x, 0.0f}),
                                _toScreen.Map({_size.x, _size.y}), _toScreen.Map({0.0f, _size.y})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vector2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace Platform
