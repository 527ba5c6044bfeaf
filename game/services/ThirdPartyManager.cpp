/*
 * Runs start-up as a race between the remote settings callback and a countdown; both end in
 * OnRemoteSettingsDownloaded, where a flag lets only the first one start the services. The
 * services later report back through CheckInitialization, which raises the loaded event when both
 * are ready. The rest is wiring: a game start leads to new ad fetches, a new high score goes to
 * the leaderboard, and the back key closes an open screen or asks about exit.
 */
#include "game/services/ThirdPartyManager.h"

#include "framework/services/DialogManager.h"
#include "game/flow/GameManager.h"
#include "game/progression/ScoreManager.h"
#include "game/services/ThirdPartyAds.h"
#include "game/services/ThirdPartyGameServices.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/RemoteSettings.h"

namespace Velk::Games::Skarn {

void ThirdPartyManager::Awake() {
    SingletonMonobehaviour::Awake();
    StartRoutine(RemoteSettingsTimeout());
    _settingsConnection = Platform::RemoteSettings::ConnectCompletedHandler(this, &ThirdPartyManager::OnRemoteSettingsDownloaded);
    _ads = GetGameObject().GetComponent<ThirdPartyAds>();
    _gameServices = GetGameObject().GetComponent<ThirdPartyGameServices>();
}

void ThirdPartyManager::Start() {
    _startConnection = GameManager::OnStartGame().Connect(this, &ThirdPartyManager::OnStartGame);
    if (_gameServices != nullptr) {
        _bestConnection = ScoreManager::OnHighScoreChange().Connect(_gameServices, &ThirdPartyGameServices::PushScoreToLeaderboard);
    }
}

void ThirdPartyManager::OnDestroy() {
    // The object lives for the whole run; this only matters when an engine reset destroys it.
    _settingsConnection.Disconnect();
    _startConnection.Disconnect();
    _bestConnection.Disconnect();
    SingletonMonobehaviour::OnDestroy();
}

Platform::Routine ThirdPartyManager::RemoteSettingsTimeout() {
    // Subtracts the unscaled frame time after each wait, so a paused or slowed game does not
    // stretch it. At 0.5 s a frame, 3.0 reaches 0 after six frames.
    while (_remoteSettingsTimeout > 0.0) {
        co_await Platform::NextFrame{};
        _remoteSettingsTimeout -= static_cast<double>(Platform::Time::UnscaledDeltaTime());
    }
    // Runs even when the settings arrived earlier; the guard in the handler then makes this call
    // do nothing.
    OnRemoteSettingsDownloaded(false, false, 0);
}

void ThirdPartyManager::OnRemoteSettingsDownloaded(bool, bool, int) {
    if (_remoteSettingsLoaded) return;
    if (_ads != nullptr) _ads->Init();
    if (_gameServices != nullptr) _gameServices->Init();
    _remoteSettingsLoaded = true;
}

void ThirdPartyManager::CheckInitialization() {
    // Both components are required for completion: with either one absent, the loaded event is not
    // raised.
    if (_ads == nullptr || _gameServices == nullptr) return;
    if (!_ads->IsInitializated() || !_gameServices->IsInitializated() || ThirdPartiesLoaded()) return;
    // Stored before the raise, so a handler that reads ThirdPartiesLoaded already sees true, and
    // later checks return above without raising again. The release store pairs with the acquire
    // load in that getter.
    _thirdPartiesLoaded.store(true, std::memory_order_release);
    s_thirdPartiesLoaded.Raise();
}

void ThirdPartyManager::OnStartGame() {
    if (_ads == nullptr) return;
    _ads->FetchBannerAd();
    _ads->FetchRewardedVideoAd();
    _ads->FetchIntersitial();
}

void ThirdPartyManager::Update() {
    if (Platform::Input::GetKeyDown(Platform::Key::Escape) || Platform::Input::GetKeyDown(Platform::Key::Back)) {
        // The back key closes the services' screen that is open, as a phone's back key closes the system
        // screen the game opened; only over the game itself does it ask whether to exit.
        Platform::LocalGameServices& screens = Platform::LocalGameServices::Shared();
        if (screens.OpenScreen() != Platform::LocalGameServices::Screen::None) {
            screens.CloseScreen();
            return;
        }
        ShowExitDialog();
    }
}

void ThirdPartyManager::ShowExitDialog() {
    using Velk::ThirdParties::UI::DialogManager;
    DialogManager::Instance()->SetLabel("yes", "NO!", "close");
    DialogManager::Instance()->ShowSelectDialog("Are you sure you want to exit the game?",
                                                [this](bool result) { OnExitDialog(result); });
}

void ThirdPartyManager::OnExitDialog(bool result) {
    if (result) Platform::Application::Quit();
}

} // namespace Velk::Games::Skarn
