#include "game/ui/GameCanvas.h"

#include "framework/ui/VelkPanel.h"

namespace Velk::Games::Skarn {

void GameCanvas::Start() { OnThirdPartiesLoadedHandler(); }

void GameCanvas::OnThirdPartiesLoadedHandler() {
    if (_panelMainMenu != nullptr) _panelMainMenu->Open();
}

} // namespace Velk::Games::Skarn
