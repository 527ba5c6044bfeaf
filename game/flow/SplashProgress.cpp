/*
 * Polls the loader and rewrites the bar and the line only when the progress has changed.
 */
#include "game/flow/SplashProgress.h"

#include "game/flow/SceneLoader.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Velk::Games::Skarn {

void SplashProgress::LateUpdate() {
    if (_loader == nullptr || _fill == nullptr) return;
    const float progress = _loader->LoadProgress();
    // _shown starts at -1, so a first progress of 0 still gets drawn.
    if (progress == _shown) return;
    _shown = progress;
    _fill->SizeDelta.x = _fullWidth * progress;
    if (_status != nullptr) _status->SetText(progress < 1.0f ? "Loading" : "Connecting");
}

} // namespace Velk::Games::Skarn
