#pragma once
#include <string>

namespace Velk::ThirdParties::GameServices {

// The receiver of the game-services adapter's answers (the game's side implements it). Called on the main
// thread: the platform SDKs deliver their answers there.
class GameServicesDelegate {
public:
    virtual ~GameServicesDelegate() = default;

    // An authentication attempt ended, signed in or not.
    virtual void OnGameServicesAuthenticated(bool success) = 0;
    // The player's own leaderboard score, as the service's formatted text.
    virtual void OnScoreLoaded(const std::string& score) = 0;
};

} // namespace Velk::ThirdParties::GameServices
