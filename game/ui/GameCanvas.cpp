#include "game/ui/GameCanvas.h"

#include "game/services/ThirdPartyManager.h"
#include "game/ui/PanelMainMenu.h"

namespace Velk::Games::Skarn {

void GameCanvas::Start() {
    const ThirdPartyManager* services = ThirdPartyManager::Instance();
    if (services != nullptr && !services->ThirdPartiesLoaded()) {
        ThirdPartyManager::OnThirdPartiesLoaded.Add(this, &GameCanvas::OnThirdPartiesLoadedHandler);
        _waitingForServices = true;
        return;
    }
    OnThirdPartiesLoadedHandler();
}

void GameCanvas::OnDestroy() {
    if (_waitingForServices) ThirdPartyManager::OnThirdPartiesLoaded.Remove(this, &GameCanvas::OnThirdPartiesLoadedHandler);
}

void GameCanvas::OnThirdPartiesLoadedHandler() {
    if (_waitingForServices) {
        ThirdPartyManager::OnThirdPartiesLoaded.Remove(this, &GameCanvas::OnThirdPartiesLoadedHandler);
        _waitingForServices = false;
    }
    if (_panelMainMenu != nullptr) _panelMainMenu->Open();
}

} // namespace Velk::Games::Skarn
