#pragma once
#include "framework/ui/VelkCanvas.h"

namespace Velk::UI {
class VelkPanel;
}

namespace Velk::Games::Skarn {

class PanelGame;
class PanelGameOver;

// The game's one canvas: it holds the five panels and opens the main menu once at start-up, when the
// outside services are ready. Every reference is authored.
class GameCanvas : public Velk::UI::VelkCanvas<GameCanvas> {
public:
    // Authored. The main menu, settings and shop are reached through the panel base until their own
    // classes join the game.
    Skarn::PanelGame* _panelGame = nullptr;
    Skarn::PanelGameOver* _panelGameOver = nullptr;
    Velk::UI::VelkPanel* _panelMainMenu = nullptr;
    Velk::UI::VelkPanel* _panelSettings = nullptr;
    Velk::UI::VelkPanel* _panelShop = nullptr;

    Skarn::PanelGame* PanelGame() const { return _panelGame; }
    Skarn::PanelGameOver* PanelGameOver() const { return _panelGameOver; }
    Velk::UI::VelkPanel* PanelMainMenu() const { return _panelMainMenu; }
    Velk::UI::VelkPanel* PanelSettings() const { return _panelSettings; }
    Velk::UI::VelkPanel* PanelShop() const { return _panelShop; }

    // Opens the main menu. The outside services' readiness is not part of the game yet: until it is, the
    // menu opens here, in the canvas's first frame.
    void Start() override;

private:
    void OnThirdPartiesLoadedHandler();
};

} // namespace Velk::Games::Skarn
