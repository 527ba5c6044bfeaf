/*
 * Opens the main menu through one handler, called directly when no waiting is needed and otherwise
 * by the loaded event.
 */
#include "game/ui/GameCanvas.h"

#include "game/services/ThirdPartyManager.h"
#include "game/ui/PanelMainMenu.h"

namespace Velk::Games::Skarn {

void GameCanvas::Start() {
    const ThirdPartyManager* services = ThirdPartyManager::Instance();
    if (services != nullptr && !services->ThirdPartiesLoaded()) {
        _servicesConnection = ThirdPartyManager::OnThirdPartiesLoaded().Connect(this, &GameCanvas::OnThirdPartiesLoadedHandler);
        return;
    }
    OnThirdPartiesLoadedHandler();
}

void GameCanvas::OnDestroy() { _servicesConnection.Disconnect(); }

void GameCanvas::OnThirdPartiesLoadedHandler() {
    // Ends the subscription first, so the event opens the menu once; on the direct path there is
    // nothing to end.
    _servicesConnection.Disconnect();
    if (_panelMainMenu != nullptr) _panelMainMenu->Open();
}

} // namespace Velk::Games::Skarn
