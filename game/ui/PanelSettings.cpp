#include "game/ui/PanelSettings.h"

#include "framework/ui/VelkButton.h"
#include "game/audio/AudioController.h"
#include "game/config/Game.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/ui/Text.h"

namespace Velk::Games::Skarn {

void PanelSettings::ActivatePanel() {
    UpdateSoundIcon();
    UpdateVersionText();
}

void PanelSettings::ActivateControls() {
    _controlConnections[0] = _soundButton->OnClick().Connect(this, &PanelSettings::OnSoundButtonClick);
    _controlConnections[1] = _termsButton->OnClick().Connect(this, &PanelSettings::OnTermsButtonClick);
    _controlConnections[2] = _backButton->OnClick().Connect(this, &PanelSettings::OnBackButtonClick);
}

void PanelSettings::DeactivateControls() {
    for (Platform::Connection& connection : _controlConnections) connection.Disconnect();
}

void PanelSettings::DeactivatePanel() {}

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

} // namespace Velk::Games::Skarn
