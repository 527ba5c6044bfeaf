#pragma once
#include <string>

#include "framework/services/GameServicesObjectLocal.h"

namespace Velk::ThirdParties::GameServices {

// The iOS game-services adapter. Unlike Android: SignOut does nothing, the leaderboard screen is the
// general one (the id is not passed on), and the score query is the default one (the top rows), answered
// for the entry of the local player when it is among them.
class GameServicesObjectIOS final : public GameServicesObjectLocal {
public:
    // sdk: null means the shared stand-in. Not owned.
    explicit GameServicesObjectIOS(Platform::LocalGameServices* sdk = nullptr) : GameServicesObjectLocal(sdk) {}

    void SignOut() override {}
    void ShowLeaderboardUI(const std::string& leaderboardID) override;
    void GetScore(const std::string& leaderboardID) override;
};

} // namespace Velk::ThirdParties::GameServices
