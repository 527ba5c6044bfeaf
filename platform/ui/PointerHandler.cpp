#include "platform/ui/PointerHandler.h"

#include "platform/ui/UiSystem.h"

namespace Platform {

// A handler appearing or going changes which objects take events: canvases look again.
PointerHandler::PointerHandler() { UiSystem::NoteStructureChanged(); }
PointerHandler::~PointerHandler() { UiSystem::NoteStructureChanged(); }

} // namespace Platform
