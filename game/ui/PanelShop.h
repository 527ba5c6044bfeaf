#pragma once
#include <array>
#include <cstdint>

#include "framework/ui/VelkPanel.h"
#include "platform/render/Color.h"

namespace Platform {
class Graphic;
class Image;
class Text;
}
namespace Velk::UI {
class VelkButton;
}

namespace Velk::Games::Skarn {

// The hero shop: browse the heroes one by one (the hero selection shows the browsed model), with the
// name, a speed bar and the balance, and one buy button whose face follows the hero: the price with a
// gem (pure red when the balance is short) for a hero not owned, "USE" for an owned one not in use and
// "IN USE", looking disabled, for the hero in use. Buying pays, marks the hero owned, selects it and saves
// at once; leaving the shop shows the hero in use again, whatever was browsed.
class PanelShop : public Velk::UI::VelkPanel {
public:
    // The speed bar's scale: a speed of SpeedBarReference puts the bar at SpeedBarUnits.
    static constexpr float SpeedBarReference = 11.0f;
    static constexpr float SpeedBarUnits = 571.0f;

    // Authored.
    Platform::Text* _gemsText = nullptr;
    Platform::Text* _characterNameText = nullptr;
    Platform::Image* _speedBarImage = nullptr;
    Platform::Text* _buyButtonBoughtText = nullptr;
    Platform::Text* _buyButtonPriceText = nullptr;
    Platform::Graphic* _buyButtonGemImage = nullptr;
    Velk::UI::VelkButton* _leftButton = nullptr;
    Velk::UI::VelkButton* _rightButton = nullptr;
    Velk::UI::VelkButton* _buyButton = nullptr;
    Velk::UI::VelkButton* _backButton = nullptr;

    int SelectedHeroIndex() const { return _selectedHeroIndex; }
    // Heroes bought in this app run and the gems they cost (for run figures).
    int HeroesBought() const { return _heroesBought; }
    long long GemsSpent() const { return _gemsSpent; }

    // Runs the base creation step, then keeps the price label's authored colour.
    void Awake() override;

protected:
    void ActivatePanel() override;
    void ActivateControls() override;
    void DeactivateControls() override;
    void DeactivatePanel() override;

private:
    void UpdateCharacterName();
    void UpdateCurrentGems();
    void UpdateBuyButton();
    bool IsHeroBought(int index) const;
    int GetHeroPrice(int index) const;
    bool CanPayHero(int index) const;
    void SelectHero();
    void PayHero(int index);

    void OnGemsChangeHandler();
    void OnLeftButtonClick();
    void OnRightButtonClick();
    void OnBuyButtonClick();
    void OnBackButtonClick();

    Platform::Color _priceOriginalColor;
    std::int32_t _selectedHeroIndex = 0;
    Platform::Connection _gemsConnection;  // while shown; ends with the panel too
    std::array<Platform::Connection, 4> _controlConnections;  // the buttons, while the panel is open
    int _heroesBought = 0;
    long long _gemsSpent = 0;
};

} // namespace Velk::Games::Skarn
