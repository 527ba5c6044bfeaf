#pragma once
#include <array>

#include "framework/ui/VelkPanel.h"

namespace Platform {
class GameObject;
class Text;
}
namespace Velk::UI {
class VelkButton;
}

namespace Velk::Games::Skarn {

// The home screen: start a run, open the settings (on top, the menu stays open below) and the shop, the
// leaderboard and achievements screens of the game services, and a marker that shows while a hero not
// yet owned is affordable. The marker follows the gem balance from the menu's opening to the end of its
// close animation.
class PanelMainMenu : public Velk::UI::VelkPanel {
public:
    // Authored.
    Platform::GameObject* CanBuyCallToAction = nullptr;
    Velk::UI::VelkButton* _startGameButton = nullptr;
    Velk::UI::VelkButton* _settingsButton = nullptr;
    Velk::UI::VelkButton* _shopButton = nullptr;
    Velk::UI::VelkButton* _leaderboardButton = nullptr;
    Velk::UI::VelkButton* _achievementButton = nullptr;
    // Authored, optional: the gem balance, shown while the menu is open.
    Platform::Text* _gemsText = nullptr;

    // Shows the marker at the first hero not owned whose price is not above the balance; hides it when
    // there is none.
    void RefreshCanBuyCallToAction();

protected:
    void ActivatePanel() override;
    void ActivateControls() override;
    void DeactivateControls() override;
    void DeactivatePanel() override;

private:
    void OnStartGameButtonClick();
    void OnSettingsButtonClick();
    void OnShopButtonClick();
    void OnLeaderboardButtonClick();
    void OnAchievementsButtonClick();
    void UpdateGems();

    // The balance while shown, the marker while open; they end with the panel too.
    Platform::Connection _gemsConnection;
    Platform::Connection _callToActionConnection;
    std::array<Platform::Connection, 5> _controlConnections;  // the buttons, while the panel is open
};

} // namespace Velk::Games::Skarn
