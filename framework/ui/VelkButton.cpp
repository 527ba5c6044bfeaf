/*
 * Each handler calls the trigger base before raising its own event, so the base's handling is done
 * when listeners run; the pointer data goes to the base only, as the events carry no arguments.
 */
#include "framework/ui/VelkButton.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"

namespace Velk::UI {

void VelkButton::Awake() { _button = GetGameObject().GetComponent<Platform::Button>(); }

void VelkButton::OnPointerDown(const Platform::PointerEventData& data) {
    PointerEventTrigger::OnPointerDown(data);
    _onDown.Raise();
}

void VelkButton::OnPointerUp(const Platform::PointerEventData& data) {
    PointerEventTrigger::OnPointerUp(data);
    _onUp.Raise();
}

void VelkButton::OnPointerClick(const Platform::PointerEventData& data) {
    PointerEventTrigger::OnPointerClick(data);
    _onClick.Raise();
}

} // namespace Velk::UI
