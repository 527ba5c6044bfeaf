/*
 * Connects the five menu buttons to their actions and shows the gem balance and a mark for an
 * affordable hero. Both displays follow OnGemsChange: they are filled once on opening, then
 * refreshed at each change until DeactivatePanel ends the subscriptions, while the button
 * connections end in DeactivateControls. Start and shop close the menu; settings, leaderboard and
 * achievements leave it open.
 */
#include "game/ui/PanelMainMenu.h"

#include <algorithm>

#include "framework/ui/VelkButton.h"
#include "game/audio/AudioController.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerSelection.h"
#include "game/progression/SaveDataManager.h"
#include "game/services/ThirdPartyGameServices.h"
#include "game/services/ThirdPartyManager.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelGame.h"
#include "game/ui/PanelSettings.h"
#include "game/ui/PanelShop.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

namespace Velk::Games::Skarn {
namespace {
void PlayButtonSound() {
    if (AudioController* audio = AudioController::Instance()) audio->PlayButtonSound();
}
} // namespace

// Beyond the call-to-action, the menu shows the balance while it is open.
void PanelMainMenu::ActivatePanel() {
    if (_gemsText == nullptr) return;
    UpdateGems();
    _gemsConnection = SaveDataManager::OnGemsChange().Connect(this, &PanelMainMenu::UpdateGems);
}

void PanelMainMenu::UpdateGems() { _gemsText->SetNumber(SaveDataManager::Instance()->GetGems()); }

void PanelMainMenu::ActivateControls() {
    _controlConnections[0] = _startGameButton->OnClick().Connect(this, &PanelMainMenu::OnStartGameButtonClick);
    _controlConnections[1] = _settingsButton->OnClick().Connect(this, &PanelMainMenu::OnSettingsButtonClick);
    _controlConnections[2] = _shopButton->OnClick().Connect(this, &PanelMainMenu::OnShopButtonClick);
    _controlConnections[3] = _leaderboardButton->OnClick().Connect(this, &PanelMainMenu::OnLeaderboardButtonClick);
    _controlConnections[4] = _achievementButton->OnClick().Connect(this, &PanelMainMenu::OnAchievementsButtonClick);
    // Evaluated at once, since the event below reports only later changes. That subscription ends
    // in DeactivatePanel, not with the buttons.
    RefreshCanBuyCallToAction();
    _callToActionConnection = SaveDataManager::OnGemsChange().Connect(this, &PanelMainMenu::RefreshCanBuyCallToAction);
}

void PanelMainMenu::DeactivateControls() {
    for (Platform::Connection& connection : _controlConnections) connection.Disconnect();
}

void PanelMainMenu::DeactivatePanel() {
    _callToActionConnection.Disconnect();
    _gemsConnection.Disconnect();
}

void PanelMainMenu::RefreshCanBuyCallToAction() {
    SaveDataManager* save = SaveDataManager::Instance();
    const PlayerSelection* heroes = PlayerSelection::Instance();
    const std::vector<bool>& bought = save->GetBoughtHeroes();
    // The stored list may be longer than this game's heroes (saved by a build with more, or damaged):
    // only the heroes that exist can be bought.
    const std::size_t existing = std::min(bought.size(), static_cast<std::size_t>(SaveDataManager::HeroCount()));
    // List entries and heroes share one index, so the smaller count bounds the loop: six entries
    // with four heroes check 0 to 3.
    for (std::size_t i = 0; i < existing; ++i) {
        // A price equal to the balance is enough: with 100 gems, an unowned hero at 100 lights the
        // mark and one at 101 does not. The first match settles it.
        if (!bought[i] && heroes->GetPriceForHero(static_cast<int>(i)) <= save->GetGems()) {
            CanBuyCallToAction->SetActive(true);
            return;
        }
    }
    CanBuyCallToAction->SetActive(false);
}

void PanelMainMenu::OnStartGameButtonClick() {
    // Called before the game panel opens, so that panel takes its first score reading after this
    // call.
    GameManager::Instance()->StartGame();
    GameCanvas::Instance()->PanelGame()->Open();
    Close();
}

void PanelMainMenu::OnSettingsButtonClick() {
    GameCanvas::Instance()->PanelSettings()->Open();
    PlayButtonSound();
}

void PanelMainMenu::OnShopButtonClick() {
    GameCanvas::Instance()->PanelShop()->Open();
    PlayButtonSound();
    Close();
}

void PanelMainMenu::OnLeaderboardButtonClick() {
    // Without a service manager in the scene only the button sound plays. A player who is not
    // signed in gets a sign-in attempt instead of the screen.
    if (ThirdPartyManager* services = ThirdPartyManager::Instance()) services->GameServices()->ShowLeaderboardUI();
    PlayButtonSound();
}

void PanelMainMenu::OnAchievementsButtonClick() {
    if (ThirdPartyManager* services = ThirdPartyManager::Instance()) services->GameServices()->ShowAchievementsUI();
    PlayButtonSound();
}

} // namespace Velk::Games::Skarn
