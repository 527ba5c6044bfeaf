#pragma once
#include <array>
#include <memory>
#include <string>

#include "framework/ui/VelkPanel.h"

namespace Platform {
class GameObject;
class Text;
}
namespace Velk::UI {
class TextField;
class VelkButton;
}

namespace Velk::Games::Skarn {

// Opens over the main menu: the sound switch with its icon, the app's version, the terms page in the
// browser, and a back button that closes only this panel (the menu below stays open).
//
// With a game-services server it also holds the player's account: the display name in a text field (a
// new one goes to the server when the editing is committed; its refusal, the server's reason, is shown
// and the name goes back), "Get a code" for moving the account to another device (the code and the time
// it has left), and a field for a code from another device, which replaces this device's player after a
// confirmation. Without a server that part says that names are for online play.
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
    // The account (online only).
    Platform::GameObject* _accountGroup = nullptr;  // shown with a server
    Platform::Text* _offlineText = nullptr;          // shown without one
    Velk::UI::TextField* _nameField = nullptr;
    Velk::UI::VelkButton* _getCodeButton = nullptr;
    Platform::Text* _codeText = nullptr;
    Velk::UI::TextField* _codeField = nullptr;
    Platform::Text* _accountStatus = nullptr;
    Platform::GameObject* _confirmGroup = nullptr;  // "play here as that player?"
    Platform::Text* _confirmText = nullptr;
    Velk::UI::VelkButton* _confirmYesButton = nullptr;
    Velk::UI::VelkButton* _confirmNoButton = nullptr;

    PanelSettings();
    ~PanelSettings() override;

    // What the account part says now (the last outcome, or what is on its way); for tests and figures.
    const std::string& AccountStatus() const { return _status; }

    void Update() override;

protected:
    void ActivatePanel() override;
    void ActivateControls() override;
    void DeactivateControls() override;
    void DeactivatePanel() override;

private:
    void UpdateSoundIcon();
    void UpdateVersionText();
    void UpdateAccount();
    void UpdateCodeText();
    void SetStatus(std::string text);

    void OnSoundButtonClick();
    void OnTermsButtonClick();
    void OnBackButtonClick();
    void OnNameCommitted(const std::string& name);
    void OnGetCodeClick();
    void OnCodeCommitted(const std::string& code);
    void OnConfirmYesClick();
    void OnConfirmNoClick();

    std::array<Platform::Connection, 8> _controlConnections;  // the buttons and fields, while the panel is open
    unsigned _seenRevision = ~0u;
    std::string _status;
    std::string _code;        // the code this device got, shown until it expires
    double _codeUntil = 0.0;  // steady seconds
    int _codeSecondsShown = -1;
    std::string _codeToClaim;
    // Answers that come after the panel is gone find this expired.
    std::shared_ptr<int> _alive;
};

} // namespace Velk::Games::Skarn
