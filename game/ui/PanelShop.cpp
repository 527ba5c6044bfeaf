/*
 * Lets the player browse heroes and buy or select one. _selectedHeroIndex is the hero being looked
 * at, while the save manager holds the hero in use, the balance and the owned heroes. The arrows
 * move that index and the model in PlayerSelection by the same step, then redraw the name, speed
 * bar and buy button. A buy click changes the save data, saves it and redraws the button; the
 * balance label follows the gem change event.
 */
#include "game/ui/PanelShop.h"

#include "framework/ui/VelkButton.h"
#include "game/audio/AudioController.h"
#include "game/config/Game.h"
#include "game/player/PlayerSelection.h"
#include "game/progression/AchievementsManager.h"
#include "game/progression/SaveDataManager.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelMainMenu.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Velk::Games::Skarn {
namespace {
constexpr Platform::Color PureRed{1.0f, 0.0f, 0.0f, 1.0f};

void PlayButtonSound() {
    if (AudioController* audio = AudioController::Instance()) audio->PlayButtonSound();
}
void PlayErrorSound() {
    if (AudioController* audio = AudioController::Instance()) audio->PlayErrorSound();
}
} // namespace

void PanelShop::Awake() {
    VelkPanel::Awake();
    // Must be read before the first UpdateBuyButton, which may paint the label red; read later,
    // red could be kept as the original colour.
    _priceOriginalColor = _buyButtonPriceText->GetColor();
}

void PanelShop::ActivatePanel() {
    // Set before the updates below, which draw the hero at this index. Each visit starts at the
    // hero in use, whatever was browsed last time.
    _selectedHeroIndex = SaveDataManager::Instance()->GetCurrentHero();
    _gemsConnection = SaveDataManager::OnGemsChange().Connect(this, &PanelShop::OnGemsChangeHandler);
    UpdateCharacterName();
    UpdateCurrentGems();
    UpdateBuyButton();
}

void PanelShop::ActivateControls() {
    _controlConnections[0] = _leftButton->OnClick().Connect(this, &PanelShop::OnLeftButtonClick);
    _controlConnections[1] = _rightButton->OnClick().Connect(this, &PanelShop::OnRightButtonClick);
    _controlConnections[2] = _buyButton->OnClick().Connect(this, &PanelShop::OnBuyButtonClick);
    _controlConnections[3] = _backButton->OnClick().Connect(this, &PanelShop::OnBackButtonClick);
}

void PanelShop::DeactivateControls() {
    for (Platform::Connection& connection : _controlConnections) connection.Disconnect();
}

void PanelShop::DeactivatePanel() {
    _gemsConnection.Disconnect();
    // Also keeps the model in step with the index, which restarts from the hero in use at the next
    // opening.
    PlayerSelection::Instance()->SelectPlayer(SaveDataManager::Instance()->GetCurrentHero());
}

void PanelShop::UpdateCharacterName() {
    const int i = _selectedHeroIndex;
    _characterNameText->SetText(PlayerSelection::Instance()->GetNameForHero(i));
    auto* bar = _speedBarImage->GetGameObject().GetComponent<Platform::RectTransform>();
    const float speed = Game::CharactersShopData().at(static_cast<std::size_t>(i)).Speed;
    // The bar is moved, not resized: a speed of 5.5 gives 5.5 / 11 * 571 = 285.5. Nothing clamps
    // it, so a speed above 11 goes past 571.
    bar->AnchoredPosition.x = speed / SpeedBarReference * SpeedBarUnits;
}

void PanelShop::UpdateCurrentGems() { _gemsText->SetNumber(SaveDataManager::Instance()->GetGems()); }

void PanelShop::UpdateBuyButton() {
    const int i = _selectedHeroIndex;
    const bool owned = IsHeroBought(i);
    _buyButtonBoughtText->GetGameObject().SetActive(owned);
    _buyButtonPriceText->GetGameObject().SetActive(!owned);
    _buyButtonGemImage->GetGameObject().SetActive(!owned);
    Platform::Button* button = _buyButton->Button();
    if (owned) {
        const bool inUse = i == SaveDataManager::Instance()->GetCurrentHero();
        _buyButtonBoughtText->SetText(inUse ? "IN USE" : "USE");
        button->SetInteractable(!inUse);
        Platform::Color label = _buyButtonBoughtText->GetColor();
        // Only the alpha changes, taken from the button's own colours, so the text fades together
        // with the button.
        label.a = inUse ? button->GetColors().Disabled.a : button->GetColors().Normal.a;
        _buyButtonBoughtText->SetColor(label);
        return;
    }
    _buyButtonPriceText->SetNumber(GetHeroPrice(i));
    // Stays clickable even when the balance is short, so that OnBuyButtonClick can answer with the
    // error sound.
    button->SetInteractable(true);
    _buyButtonPriceText->SetColor(CanPayHero(i) ? _priceOriginalColor : PureRed);
}

bool PanelShop::IsHeroBought(int index) const {
    return SaveDataManager::Instance()->GetBoughtHeroes().at(static_cast<std::size_t>(index));
}

int PanelShop::GetHeroPrice(int index) const { return PlayerSelection::Instance()->GetPriceForHero(index); }

// A balance equal to the price is enough.
bool PanelShop::CanPayHero(int index) const { return SaveDataManager::Instance()->GetGems() >= GetHeroPrice(index); }

void PanelShop::SelectHero() { SaveDataManager::Instance()->SetCurrentHero(_selectedHeroIndex); }

// Checks neither balance nor ownership: the caller must do both first, or the gems could go below
// zero or a hero be paid for twice. It doesn't save either; OnBuyButtonClick does.
void PanelShop::PayHero(int index) {
    SaveDataManager* save = SaveDataManager::Instance();
    const int price = GetHeroPrice(index);
    save->SetGems(save->GetGems() - price);
    save->GetBoughtHeroes().at(static_cast<std::size_t>(index)) = true;
    ++_heroesBought;
    _gemsSpent += price;
    // Comes after the hero is marked, so the check can count this purchase.
    if (AchievementsManager* achievements = AchievementsManager::Instance()) achievements->CheckAllHeroesAchievement();
}

void PanelShop::OnGemsChangeHandler() { UpdateCurrentGems(); }

void PanelShop::OnLeftButtonClick() {
    PlayerSelection* heroes = PlayerSelection::Instance();
    _selectedHeroIndex -= 1;
    // Wraps around: with 4 heroes, left from 0 gives -1 and then 3.
    if (_selectedHeroIndex < 0) _selectedHeroIndex = heroes->HeroesCount() - 1;
    heroes->MoveToLeftPlayer();
    UpdateCharacterName();
    UpdateBuyButton();
    PlayButtonSound();
}

void PanelShop::OnRightButtonClick() {
    PlayerSelection* heroes = PlayerSelection::Instance();
    _selectedHeroIndex += 1;
    // The same wrap the other way: with 4 heroes, right from 3 gives 4 and then 0.
    if (_selectedHeroIndex > heroes->HeroesCount() - 1) _selectedHeroIndex = 0;
    heroes->MoveToRightPlayer();
    UpdateCharacterName();
    UpdateBuyButton();
    PlayButtonSound();
}

// An owned hero is only put in use, one too expensive changes nothing, and any other is paid for
// and put in use.
void PanelShop::OnBuyButtonClick() {
    const int i = _selectedHeroIndex;
    SaveDataManager* save = SaveDataManager::Instance();
    if (IsHeroBought(i)) {
        SelectHero();
        save->Save();
        UpdateBuyButton();
        PlayButtonSound();
        return;
    }
    if (!CanPayHero(i)) {
        PlayErrorSound();
        return;
    }
    PayHero(i);
    SelectHero();
    // One save after both steps, so the payment, the ownership and the new hero in use are stored
    // together.
    save->Save();
    UpdateBuyButton();
}

void PanelShop::OnBackButtonClick() {
    // The shop opens the menu itself, unlike the settings panel, which closes over a menu that
    // stayed open.
    GameCanvas::Instance()->PanelMainMenu()->Open();
    PlayButtonSound();
    Close();
}

} // namespace Velk::Games::Skarn
