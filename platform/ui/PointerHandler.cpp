#include "platform/ui/PointerHandler.h"

#include "platform/scene/Component.h"
#include "platform/scene/Script.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

// A handler appearing or going changes which objects take events: canvases look again.
PointerHandler::PointerHandler() { UiSystem::NoteStructureChanged(); }
PointerHandler::~PointerHandler() { UiSystem::NoteStructureChanged(); }

PointerHandler* PointerHandler::Enabled(Component& component) {
    auto* handler = dynamic_cast<PointerHandler*>(&component);
    if (handler == nullptr) return nullptr;
    const Script* script = component.AsScript();
    return script == nullptr || script->IsActiveAndEnabled() ? handler : nullptr;
}

} // namespace Platform
