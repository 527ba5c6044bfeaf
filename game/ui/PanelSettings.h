#pragma once
#include <array>

#include "framework/ui/VelkPanel.h"

namespace Platform {
class Text;
}
namespace Velk::UI {
class VelkButton;
}

namespace Velk::Games::Skarn {

// Opens over the main menu: the sound switch with its icon, the app's version, the terms page in the
// browser, and a back button that closes only this panel (the menu below stays open). The two sound
// "sprites" are glyphs of the icon font shown by the icon text.
class PanelSettings : public Velk::UI::VelkPanel {
public:
    // Authored.
    Velk::UI::VelkButton* _soundButton = nullptr;
    Velk::UI::VelkButton* _termsButton = nullptr;
    Velk::UI::VelkButton* _backButton = nullptr;
    Platform::Text* _versionText = nullptr;
    Platform::Text* _soundIcon = nullptr;
    char32_t _soundOnSprite = 0;
    char32_t _soundOffSprite = 0;

protected:
    void ActivatePanel() override;
    void ActivateControls() override;
    void DeactivateControls() override;
    void DeactivatePanel() override;

private:
    void UpdateSoundIcon();
    void UpdateVersionText();

    void OnSoundButtonClick();
    void OnTermsButtonClick();
    void OnBackButtonClick();

    std::array<Platform::Connection, 3> _controlConnections;  // the buttons, while the panel is open
};

} // namespace Velk::Games::Skarn
