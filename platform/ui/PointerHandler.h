#pragma once
#include "platform/ui/PointerEventData.h"

namespace Platform {

class Component;

enum class PointerEventType { Down, Up, Click };

// Implemented by components that take pointer events (Button, PointerEventTrigger). The EventSystem
// sends an event to every enabled handler on the object it chose, in component order.
// - Down: the pointer went down over the element.
// - Up: the pointer that went down over the element was released, wherever it is now.
// - Click: the pointer went down and up over the same element (sent after Up).
class PointerHandler {
public:
    PointerHandler();
    virtual ~PointerHandler();
    PointerHandler(const PointerHandler&) = delete;
    PointerHandler& operator=(const PointerHandler&) = delete;

    virtual void OnPointerDown(const PointerEventData& /*data*/) {}
    virtual void OnPointerUp(const PointerEventData& /*data*/) {}
    virtual void OnPointerClick(const PointerEventData& /*data*/) {}

    // component as a handler that takes events now: a pointer handler that, if it is a script, is enabled
    // on an active object. Null otherwise.
    static PointerHandler* Enabled(Component& component);
};

} // namespace Platform
