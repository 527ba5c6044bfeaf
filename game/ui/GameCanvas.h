#pragma once
#include "framework/ui/VelkCanvas.h"
#include "platform/core/Connection.h"

namespace Velk::Games::Skarn {

class PanelGame;
class PanelGameOver;
class PanelMainMenu;
class PanelSettings;
class PanelShop;

// The game's one canvas: it holds the five panels and opens the main menu once, when the outside services
// are ready (at once in its first frame when they already are, or when there is no service manager in
// the scene). Every reference is authored.
class GameCanvas : public Velk::UI::VelkCanvas<GameCanvas> {
public:
    // Authored.
    Skarn::PanelGame* _panelGame = nullptr;
    Skarn::PanelGameOver* _panelGameOver = nullptr;
    Skarn::PanelMainMenu* _panelMainMenu = nullptr;
    Skarn::PanelSettings* _panelSettings = nullptr;
    Skarn::PanelShop* _panelShop = nullptr;

    Skarn::PanelGame* PanelGame() const { return _panelGame; }
    Skarn::PanelGameOver* PanelGameOver() const { return _panelGameOver; }
    Skarn::PanelMainMenu* PanelMainMenu() const { return _panelMainMenu; }
    Skarn::PanelSettings* PanelSettings() const { return _panelSettings; }
    Skarn::PanelShop* PanelShop() const { return _panelShop; }

    void Start() override;
    void OnDestroy() override;

private:
    void OnThirdPartiesLoadedHandler();
    Platform::Connection _servicesConnection;  // while waiting for the services; ends with the canvas
};

} // namespace Velk::Games::Skarn
