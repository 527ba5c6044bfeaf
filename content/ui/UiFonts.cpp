/*
 * Tries to load both UI fonts into the atlas on the first call only, even if that fails, and
 * reports on each call whether both are present.
 */
#include "content/ui/UiFonts.h"

#include "platform/ui/UiSystem.h"

namespace Skarn::Content {

bool UiFonts::Load() {
    static bool attempted = false;
    Platform::UiAtlas& atlas = Platform::UiSystem::Get().Atlas();
    if (!attempted) {
        attempted = true;
        atlas.LoadFonts(DisplayFontPath, IconFontPath);
    }
    return atlas.DisplayFont() != nullptr && atlas.IconFont() != nullptr;
}

} // namespace Skarn::Content
