#pragma once
#include <string>

#include "framework/services/GameServicesObjectLocal.h"

namespace Velk::ThirdParties::GameServices {

// The Android game-services adapter. Sign-out signs the SDK out, the leaderboard screen is the one asked
// for, and the score query asks for the player-centred row of the public, all-time leaderboard.
class GameServicesObjectAndroid final : public GameServicesObjectLocal {
public:
    // sdk: null means the shared stand-in. Not owned.
    explicit GameServicesObjectAndroid(Platform::LocalGameServices* sdk = nullptr) : GameServicesObjectLocal(sdk) {}

    void SignOut() override;
    void ShowLeaderboardUI(const std::string& leaderboardID) override;
    void GetScore(const std::string& leaderboardID) override;
};

} // namespace Velk::ThirdParties::GameServices
