#pragma once
#include <functional>
#include <vector>

#include "platform/scene/Script.h"
#include "platform/ui/PointerHandler.h"

namespace Platform {

// A scene script that turns the pointer events of its element into calls: entries added with AddEntry
// (authored on the element) run for their kind of event, in the order added. Derived scripts extend the
// On... methods and call the base first.
//
// Events are delivered whether or not a Button on the same object is interactable; only a CanvasGroup
// that is not interactable (or does not block raycasts) stops them.
//
//     class Tap : public PointerEventTrigger {
//         void OnPointerDown(const PointerEventData& data) override {
//             PointerEventTrigger::OnPointerDown(data);
//             ...
//         }
//     };
class PointerEventTrigger : public Script, public PointerHandler {
public:
    using Callback = std::function<void(const PointerEventData&)>;
    void AddEntry(PointerEventType type, Callback callback);
    void ClearEntries() { _entries.clear(); }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

private:
    void Run(PointerEventType type, const PointerEventData& data) const;
    struct Entry {
        PointerEventType Type;
        Callback Call;
    };
    std::vector<Entry> _entries;
};

} // namespace Platform
