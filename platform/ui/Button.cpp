/*
 * Turns pointer events and flags into a tint on the target graphic. The pointer handlers only
 * adjust the press count and flags; the look changes in AdvanceTransition, which Canvas::Layout
 * calls and which works out the state and moves the tint towards its colour. The group flag passed
 * there is kept, so a click between layouts is judged by the last one.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"

namespace Platform {

Graphic* Button::GetTargetGraphic() const {
    if (_target != nullptr) return _target;
    if (_ownGraphic == nullptr) _ownGraphic = GetGameObject().GetComponent<Graphic>();
    return _ownGraphic;
}

Button::State Button::CurrentState() const {
    if (!_interactable || !_groupInteractable) return State::Disabled;
    if (_pressedPointers > 0 && _pointerInside) return State::Pressed;
    if (_highlighted) return State::Highlighted;
    return State::Normal;
}

const Color& Button::StateColor(State state) const {
    switch (state) {
    case State::Highlighted: return _colors.Highlighted;
    case State::Pressed: return _colors.Pressed;
    case State::Disabled: return _colors.Disabled;
    case State::Normal: break;
    }
    return _colors.Normal;
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!IsActiveAndEnabled() || !_interactable) return;
    ++_pressedPointers;
    _pointerInside = true;
}

// A disable or a non-interactable layout may have zeroed the count while a pointer was still held;
// without the floor its release would leave -1 and the next press would not show.
void Button::OnPointerUp(const PointerEventData&) { _pressedPointers = std::max(0, _pressedPointers - 1); }

void Button::OnPointerClick(const PointerEventData&) {
    if (IsActiveAndEnabled() && _interactable && _groupInteractable) _onClick.Raise();
}

void Button::OnEnable() { _snapNext = true; }

void Button::OnDisable() {
    _pressedPointers = 0;
    _snapNext = true;
}

void Button::AdvanceTransition(float realDelta, bool groupInteractable) {
    _groupInteractable = groupInteractable;
    if (!_interactable) _pressedPointers = 0;
    const State state = CurrentState();
    const Color& goal = StateColor(state);
    if (_snapNext || _colors.FadeDuration <= 0.0f) {
        _snapNext = false;
        _fromTint = _shownTint = goal;
        _transitionTo = state;
        _transitionElapsed = _colors.FadeDuration;
    } else if (state != _transitionTo) {
        // Starting from the shown tint avoids a jump when a fade is cut short: released 0.05 s
        // into a 0.1 s fade from 1.0 to 0.75, it goes on from 0.875.
        _fromTint = _shownTint;
        _transitionTo = state;
        _transitionElapsed = 0.0f;
    }
    if (_transitionElapsed < _colors.FadeDuration) {
        _transitionElapsed = std::min(_colors.FadeDuration, _transitionElapsed + realDelta);
        const float t = _colors.FadeDuration > 0.0f ? _transitionElapsed / _colors.FadeDuration : 1.0f;
        _shownTint = _fromTint + (goal - _fromTint) * t;
    } else {
        _shownTint = goal;
    }
    if (Graphic* target = GetTargetGraphic()) target->SetTint(_shownTint);
}

} // namespace Platform
