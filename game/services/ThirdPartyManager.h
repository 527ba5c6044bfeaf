#pragma once
#include <atomic>
#include <cstdint>

#include "framework/patterns/SingletonMonobehaviour.h"
#include "platform/core/Event.h"
#include "platform/routines/Routine.h"

namespace Velk::Games::Skarn {

class ThirdPartyAds;
class ThirdPartyGameServices;

// Starts and coordinates the outside services. Waits for the remote settings (or 3 seconds of real time,
// whichever comes first), then starts the ad management and the game services exactly once; raises
// OnThirdPartiesLoaded once both report ready. Refreshes the ad loads at every game start, forwards every
// new best score to the leaderboard and turns the back key into the exit question.
//
// Sits on one scene object together with ThirdPartyAds and ThirdPartyGameServices (looked up in Awake).
// Everything here runs on the main thread; ThirdPartiesLoaded may also be read from the ad network's
// thread, which only uses it to decide whether to post a check.
class ThirdPartyManager : public Velk::DesignPatterns::SingletonMonobehaviour<ThirdPartyManager> {
public:
    // Start-up completed; raised at most once per app run. Subscribers read ThirdPartiesLoaded() first:
    // a handler added after the raise is never called.
    static Platform::EventSource<>& OnThirdPartiesLoaded() { return s_thirdPartiesLoaded; }

    static constexpr float RemoteSettingsWaitSeconds = 3.0f;

    ThirdPartyAds* Ads() const { return _ads; }
    ThirdPartyGameServices* GameServices() const { return _gameServices; }
    bool ThirdPartiesLoaded() const { return _thirdPartiesLoaded.load(std::memory_order_acquire); }

    // The readiness rule: when both services are ready and start-up has not completed, marks it
    // completed and then raises OnThirdPartiesLoaded. Main thread only.
    void CheckInitialization();
    // Starts the services, once per app run; the arguments are ignored.
    void OnRemoteSettingsDownloaded(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse);
    // Handler of GameManager::OnStartGame: re-requests the current unit of every ad kind.
    void OnStartGame();
    void ShowExitDialog();
    // The exit question's answer: true quits the app.
    void OnExitDialog(bool result);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline Platform::Event<> s_thirdPartiesLoaded;

    // Counts real frame time (unaffected by the time scale) down from _remoteSettingsTimeout, then starts
    // the services unless the remote settings did first.
    Platform::Routine RemoteSettingsTimeout();

    ThirdPartyAds* _ads = nullptr;
    ThirdPartyGameServices* _gameServices = nullptr;
    std::atomic<bool> _thirdPartiesLoaded{false};
    bool _remoteSettingsLoaded = false;
    // Seconds of real time still to wait; kept in double so that 180 frames of 1/60 s reach 3 seconds
    // exactly on the 180th frame instead of drifting by one frame through float rounding.
    double _remoteSettingsTimeout = RemoteSettingsWaitSeconds;
    Platform::Connection _settingsConnection;
    Platform::Connection _startConnection;
    Platform::Connection _bestConnection;  // the game services push every new best
};

} // namespace Velk::Games::Skarn
