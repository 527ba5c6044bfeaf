#pragma once
#include "platform/core/Event.h"
#include "platform/ui/PointerEventTrigger.h"

namespace Platform {
class Button;
}

namespace Velk::UI {

// Turns the pointer events of its element into plain events: after the trigger's own entries, OnDown,
// OnUp and OnClick are raised for every pointer down, up and click on the element, whether or not the
// UI button beside it is interactable (a non-interactable button only looks disabled). Panels listen to
// OnClick; the in-game tap areas listen to OnDown, so a lane change starts on the touch going down.
class VelkButton : public Platform::PointerEventTrigger {
public:
    Platform::EventSource<>& OnClick() { return _onClick; }
    Platform::EventSource<>& OnDown() { return _onDown; }
    Platform::EventSource<>& OnUp() { return _onUp; }

    // The UI button on the same object, looked up when the object is created; null without one.
    Platform::Button* Button() const { return _button; }

    void Awake() override;
    void OnPointerDown(const Platform::PointerEventData& data) override;
    void OnPointerUp(const Platform::PointerEventData& data) override;
    void OnPointerClick(const Platform::PointerEventData& data) override;

private:
    Platform::Event<> _onClick;
    Platform::Event<> _onDown;
    Platform::Event<> _onUp;
    Platform::Button* _button = nullptr;
};

} // namespace Velk::UI
