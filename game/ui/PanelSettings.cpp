/*
 * Fills the settings panel's labels when it is shown, wires its controls while they are active,
 * and handles sound, terms page and account. The account part works by request and answer: a
 * handler sets a status line, calls the shared game services and finishes in a callback. Between
 * answers, Update compares the services' revision with the last one seen and runs the countdown of
 * a transfer code. A callback holds a weak copy of _alive and must test it before it touches the
 * panel, which may be destroyed by then.
 */
#include "game/ui/PanelSettings.h"

#include <chrono>
#include <cstdio>

#include "framework/ui/TextField.h"
#include "framework/ui/VelkButton.h"
#include "game/audio/AudioController.h"
#include "game/config/Game.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/scene/GameObject.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/ui/Text.h"

namespace Velk::Games::Skarn {
namespace {
// A steady clock does not jump when the device's date or time is changed, so a code's countdown
// can't be stretched or cut by it.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

// The value 0 is not read; only the lifetime of _alive counts, as its release with the panel makes
// the weak copies in pending callbacks expire.
PanelSettings::PanelSettings() : _alive(std::make_shared<int>(0)) {}
PanelSettings::~PanelSettings() = default;

void PanelSettings::ActivatePanel() {
    UpdateSoundIcon();
    UpdateVersionText();
    _seenRevision = ~0u;
    // A question left unanswered on an earlier visit must not reappear.
    if (_confirmGroup != nullptr) _confirmGroup->SetActive(false);
    UpdateAccount();
}

void PanelSettings::ActivateControls() {
    _controlConnections[0] = _soundButton->OnClick().Connect(this, &PanelSettings::OnSoundButtonClick);
    _controlConnections[1] = _termsButton->OnClick().Connect(this, &PanelSettings::OnTermsButtonClick);
    _controlConnections[2] = _backButton->OnClick().Connect(this, &PanelSettings::OnBackButtonClick);
    // _nameField stands for the whole account part: without it slots 3 to 7 stay empty. With it,
    // the other account widgets are used unchecked, so they must be authored together.
    if (_nameField == nullptr) return;
    _controlConnections[3] = _nameField->OnCommit().Connect(this, &PanelSettings::OnNameCommitted);
    _controlConnections[4] = _getCodeButton->OnClick().Connect(this, &PanelSettings::OnGetCodeClick);
    _controlConnections[5] = _codeField->OnCommit().Connect(this, &PanelSettings::OnCodeCommitted);
    _controlConnections[6] = _confirmYesButton->OnClick().Connect(this, &PanelSettings::OnConfirmYesClick);
    _controlConnections[7] = _confirmNoButton->OnClick().Connect(this, &PanelSettings::OnConfirmNoClick);
}

void PanelSettings::DeactivateControls() {
    // Leaving the screen commits a name being typed.
    if (_nameField != nullptr) _nameField->EndEditing();
    // Comes after EndEditing, because the commit it causes reaches OnNameCommitted through slot 3.
    for (Platform::Connection& connection : _controlConnections) connection.Disconnect();
}

void PanelSettings::DeactivatePanel() {}

void PanelSettings::Update() {
    if (_nameField == nullptr) return;
    const Platform::OnlineGameServices& online = Platform::OnlineGameServices::Shared();
    if (online.Revision() != _seenRevision) UpdateAccount();
    // Clearing _code, as expiry does, stops the countdown.
    if (!_code.empty()) UpdateCodeText();
}

void PanelSettings::UpdateAccount() {
    if (_nameField == nullptr) return;
    const Platform::OnlineGameServices& online = Platform::OnlineGameServices::Shared();
    _seenRevision = online.Revision();
    _accountGroup->SetActive(online.IsOpen());
    _offlineText->GetGameObject().SetActive(!online.IsOpen());
    if (!online.IsOpen()) return;
    // A revision change while the player types must not overwrite the typed text.
    if (!_nameField->IsEditing()) _nameField->SetValue(online.PlayerName());
    // Written straight to the label, so _status stays empty and a real outcome is not replaced by
    // this hint.
    if (!online.IsSignedIn() && _status.empty()) _accountStatus->SetText("Not signed in yet: the server has not answered");
}

void PanelSettings::UpdateCodeText() {
    // The cast drops the fraction: 125.9 seconds left gives 125, shown as 2:05, and with 0.9 left
    // the code already counts as expired.
    const int left = static_cast<int>(_codeUntil - SteadySeconds());
    // Update calls this each frame, but the text is rebuilt only when the whole second changes.
    if (left == _codeSecondsShown) return;
    _codeSecondsShown = left;
    if (left <= 0) {
        _code.clear();
        _codeText->SetText("The code expired: get a new one");
        return;
    }
    char text[96];
    std::snprintf(text, sizeof text, "%s  valid %d:%02d", _code.c_str(), left / 60, left % 60);
    _codeText->SetText(text);
}

// Stores the text even when no label is authored, so AccountStatus() still reports it.
void PanelSettings::SetStatus(std::string text) {
    _status = std::move(text);
    if (_accountStatus != nullptr) _accountStatus->SetText(_status);
}

void PanelSettings::UpdateSoundIcon() {
    // The sound as it is: the audio pause, which the record's switch sets at start and the sound button
    // flips together with it, and which a run muted from the command line sets alone.
    const bool muted = Platform::AudioSystem::IsPaused();
    _soundIcon->SetCodePoint(muted ? _soundOffSprite : _soundOnSprite);
}

void PanelSettings::UpdateVersionText() { _versionText->SetText(Platform::Application::Version()); }

void PanelSettings::OnSoundButtonClick() {
    AudioController* audio = AudioController::Instance();
    audio->ToggleAudio();
    audio->PlayButtonSound();  // after the switch: silent when sound was just muted
    UpdateSoundIcon();
}

void PanelSettings::OnTermsButtonClick() { Platform::Application::OpenURL(Game::PrivacyPolicyURL()); }

void PanelSettings::OnBackButtonClick() { Close(); }

void PanelSettings::OnNameCommitted(const std::string& name) {
    Platform::OnlineGameServices& online = Platform::OnlineGameServices::Shared();
    if (name == online.PlayerName()) return;
    // An empty name is not sent; the field goes back to the current one.
    if (name.empty()) {
        _nameField->SetValue(online.PlayerName());
        return;
    }
    SetStatus("Saving the name...");
    std::weak_ptr<int> alive = _alive;
    online.Rename(name, [this, alive](std::string error) {
        if (alive.expired()) return;
        if (error.empty()) {
            SetStatus("Name saved");
        } else {
            SetStatus("Name not changed: " + error);
            // Reads the name again at answer time, since it may have changed after the request.
            _nameField->SetValue(Platform::OnlineGameServices::Shared().PlayerName());
        }
    });
}

void PanelSettings::OnGetCodeClick() {
    SetStatus("Asking the server for a code...");
    std::weak_ptr<int> alive = _alive;
    Platform::OnlineGameServices::Shared().RequestTransferCode([this, alive](std::string code, int seconds, std::string error) {
        if (alive.expired()) return;
        // A refusal leaves _code alone, so a code received earlier keeps counting down.
        if (!error.empty()) {
            SetStatus("No code: " + error);
            return;
        }
        _code = std::move(code);
        // The answer gives a duration; it becomes a deadline counted from its arrival.
        _codeUntil = SteadySeconds() + seconds;
        // Forces a redraw: if the old code showed 299 seconds and the new one also starts at 299,
        // UpdateCodeText would otherwise return early and leave the old code on screen.
        _codeSecondsShown = -1;
        UpdateCodeText();
        SetStatus("Type this code on the other device, in its settings");
    });
}

// Sends nothing yet. The code is kept apart from the field, so Yes claims the very code the
// question names.
void PanelSettings::OnCodeCommitted(const std::string& code) {
    if (code.empty()) return;
    _codeToClaim = code;
    _confirmText->SetText("Play here as the player of " + code + "? This device's player is replaced by that one.");
    _confirmGroup->SetActive(true);
}

void PanelSettings::OnConfirmYesClick() {
    _confirmGroup->SetActive(false);
    SetStatus("Moving the player here...");
    std::weak_ptr<int> alive = _alive;
    Platform::OnlineGameServices::Shared().ClaimTransferCode(_codeToClaim, [this, alive](std::string error) {
        if (alive.expired()) return;
        // Cleared after success and refusal alike, so another try starts from an empty field.
        _codeField->SetValue("");
        if (!error.empty()) {
            SetStatus("Not moved: " + error);
            return;
        }
        const Platform::OnlineGameServices& online = Platform::OnlineGameServices::Shared();
        _nameField->SetValue(online.PlayerName());
        SetStatus("This device now plays as " + online.PlayerName() + "; runs count for that player from the next start");
    });
}

void PanelSettings::OnConfirmNoClick() {
    _confirmGroup->SetActive(false);
    _codeField->SetValue("");
}

} // namespace Velk::Games::Skarn
