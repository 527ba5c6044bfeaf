#pragma once
#include "platform/core/Event.h"
#include "platform/render/Color.h"
#include "platform/scene/Script.h"
#include "platform/ui/PointerHandler.h"

namespace Platform {

class Graphic;

// A clickable element. Its look follows its state through a short colour transition over its target
// graphic (the Graphic on its own object unless another is set): the state's colour is laid over the
// graphic's own colour as a tint.
// - Disabled: not interactable, or under a CanvasGroup that is not interactable.
// - Pressed: a pointer went down on it, is still held and is over it (moved off, the button looks as
//   it would without the press, since letting go there will not click).
// - Highlighted: set by SetHighlighted (for instance the panel's main button for the keyboard).
// - Normal otherwise.
// OnClick is raised for a click only while the button is interactable; pointer handlers beside it (a
// PointerEventTrigger) still get every event.
//
//     auto* button = object->AddComponent<Button>();
//     _playConnection = button->OnClick().Connect(this, &MenuPanel::OnPlayClicked);
class Button : public Script, public PointerHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    struct Colors {
        Color Normal{1.0f, 1.0f, 1.0f, 1.0f};
        Color Highlighted{0.93f, 0.93f, 0.93f, 1.0f};
        Color Pressed{0.75f, 0.75f, 0.75f, 1.0f};
        Color Disabled{0.72f, 0.72f, 0.72f, 0.55f};
        float FadeDuration = 0.1f;  // seconds of real time
    };

    EventSource<>& OnClick() { return _onClick; }

    bool IsInteractable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    const Colors& GetColors() const { return _colors; }
    void SetColors(const Colors& colors) { _colors = colors; }
    void SetHighlighted(bool highlighted) { _highlighted = highlighted; }

    // A target on another object must live as long as the button.
    Graphic* GetTargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { _target = graphic; }

    // The state shown now (as of the last layout for the group's interactable flag).
    State CurrentState() const;

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

    void OnEnable() override;
    void OnDisable() override;

private:
    Event<> _onClick;

    friend class Canvas;
    friend class EventSystem;
    void SetPressingPointerInside(bool inside) { _pointerInside = inside; }
    // Moves the tint towards the current state's colour (called by the canvas during layout).
    void AdvanceTransition(float realDelta, bool groupInteractable);
    const Color& StateColor(State state) const;

    Colors _colors;
    Graphic* _target = nullptr;
    mutable Graphic* _ownGraphic = nullptr;
    Color _fromTint{1.0f, 1.0f, 1.0f, 1.0f};
    Color _shownTint{1.0f, 1.0f, 1.0f, 1.0f};
    State _transitionTo = State::Normal;
    float _transitionElapsed = 0.0f;
    int _pressedPointers = 0;
    bool _interactable = true;
    bool _groupInteractable = true;
    bool _highlighted = false;
    bool _pointerInside = true;
    bool _snapNext = true;
};

} // namespace Platform
