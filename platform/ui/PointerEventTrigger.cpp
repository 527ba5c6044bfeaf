/*
 * Keeps callbacks tagged with an event kind and runs the matching ones when that pointer event
 * arrives.
 */
#include "platform/ui/PointerEventTrigger.h"

namespace Platform {

void PointerEventTrigger::AddEntry(PointerEventType type, Callback callback) {
    _entries.push_back({type, std::move(callback)});
}

void PointerEventTrigger::OnPointerDown(const PointerEventData& data) { Run(PointerEventType::Down, data); }
void PointerEventTrigger::OnPointerUp(const PointerEventData& data) { Run(PointerEventType::Up, data); }
void PointerEventTrigger::OnPointerClick(const PointerEventData& data) { Run(PointerEventType::Click, data); }

void PointerEventTrigger::Run(PointerEventType type, const PointerEventData& data) const {
    for (const Entry& entry : _entries) {
        // An entry may hold an empty callback, and calling an empty std::function throws, so it is
        // skipped.
        if (entry.Type == type && entry.Call) entry.Call(data);
    }
}

} // namespace Platform
