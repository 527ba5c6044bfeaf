/*
 * Chooses an adapter in a fixed order: the override first, then an open server, then the platform
 * switch. The choice is made afresh on each call and the caller owns the result, so a later change
 * of override leaves adapters already made untouched.
 */
#include "framework/services/GameServicesFactory.h"

#include "framework/services/GameServicesObjectAndroid.h"
#include "framework/services/GameServicesObjectIOS.h"
#include "framework/services/GameServicesObjectOnline.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/core/Application.h"

namespace Velk::ThirdParties::GameServices {
namespace {
// Constructed on first use, so it is ready however early SetOverride runs.
std::function<std::unique_ptr<GameServicesObject>()>& Override() {
    static std::function<std::unique_ptr<GameServicesObject>()> make;
    return make;
}
} // namespace

void GameServicesFactory::SetOverride(std::function<std::unique_ptr<GameServicesObject>()> make) {
    Override() = std::move(make);
}

std::unique_ptr<GameServicesObject> GameServicesFactory::InitGameServicesObject() {
    // A null from the override is returned as it is, without falling back to the platform's
    // adapter.
    if (Override()) return Override()();
    // A game-services server in use (opened at start) takes the place of the platform's own services.
    if (Platform::OnlineGameServices::Shared().IsOpen()) return std::make_unique<GameServicesObjectOnline>();
    switch (Platform::Application::Platform()) {
        case Platform::RuntimePlatform::IPhonePlayer: return std::make_unique<GameServicesObjectIOS>();
        case Platform::RuntimePlatform::Android:
        case Platform::RuntimePlatform::LinuxPlayer: return std::make_unique<GameServicesObjectAndroid>();
        default: return nullptr;
    }
}

} // namespace Velk::ThirdParties::GameServices
