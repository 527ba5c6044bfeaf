#pragma once
#include <functional>
#include <memory>

#include "framework/services/GameServicesObject.h"

namespace Velk::ThirdParties::GameServices {

// Picks the game-services adapter of the running platform: iOS -> GameServicesObjectIOS, Android ->
// GameServicesObjectAndroid. The desktop build (LinuxPlayer) has no phone SDK; its stand-in
// (Platform::LocalGameServices) answers the calls of the Android SDK, so it gets the Android adapter too.
// Any other platform gets no adapter (null), which the facade tolerates. When a game-services server is in
// use (Platform::OnlineGameServices is open), every platform gets its adapter, GameServicesObjectOnline.
class GameServicesFactory {
public:
    static std::unique_ptr<GameServicesObject> InitGameServicesObject();

    // Tests and tools: when set, InitGameServicesObject returns what this makes instead. Empty: unset.
    static void SetOverride(std::function<std::unique_ptr<GameServicesObject>()> make);
};

} // namespace Velk::ThirdParties::GameServices
