#include "content/ui/UiFonts.h"

#include "platform/ui/UiSystem.h"

namespace Skarn::Content {

bool UiFonts::Load() { return Platform::UiSystem::Get().Atlas().LoadFonts(DisplayFontPath, IconFontPath); }

} // namespace Skarn::Content
