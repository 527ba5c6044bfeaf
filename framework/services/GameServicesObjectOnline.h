#pragma once
#include <string>

#include "framework/services/GameServicesObjectLocal.h"
#include "platform/services/OnlineGameServices.h"

namespace Velk::ThirdParties::GameServices {

// The adapter of the game-services server (--server, or the page's own server). What the game sees at
// once stays the device's account (the stand-in answers sign-in, scores and the system screens, on the
// frames a recording repeats, so that a session plays back the same without the network, as the server
// replays it); beside that, every sign-in, unlock and score also goes to the server through
// Platform::OnlineGameServices, whose outcomes arrive later and are only told (a toast), never fed into
// the game's state. Scores: the server ranks recordings, not figures; the app hands each best run's
// recording to OnlineGameServices::SubmitBestRun when it is kept.
class GameServicesObjectOnline final : public GameServicesObjectLocal {
public:
    // sdk: null means the shared stand-in; online: null means OnlineGameServices::Shared(). Not owned.
    explicit GameServicesObjectOnline(Platform::LocalGameServices* sdk = nullptr, Platform::OnlineGameServices* online = nullptr);

    void Authenticate() override;
    void SignOut() override;
    void ShowLeaderboardUI(const std::string& leaderboardID) override;
    void UnlockAchievement(const std::string& achievementID) override;
    void GetScore(const std::string& leaderboardID) override;

private:
    Platform::OnlineGameServices& _online;
};

} // namespace Velk::ThirdParties::GameServices
