#pragma once
#include <memory>
#include <string>

#include "platform/core/Connection.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Script.h"

namespace Platform {
class AsyncOperation;
}

namespace Velk::Games::Skarn {

// The splash scene's one script. Sets the frame rate, loads the main scene in the background beside the
// splash, makes it the active scene, and keeps the splash until the outside services are ready
// (ThirdPartyManager::OnThirdPartiesLoaded()); one frame after that it unloads the splash, and itself with it.
// It has no time-out of its own.
class SceneLoader : public Platform::Script {
public:
    static inline const std::string SplashScene = "SplashScene";
    static inline const std::string MainScene = "MainScene";

    // The share of the main scene built so far (0 to 1), for the splash's progress indicator.
    float LoadProgress() const;

    void OnThirdPartiesLoadedHandler();
    Platform::Routine DelayUnloadSplash();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Platform::Routine LoadMainScene();

    std::shared_ptr<Platform::AsyncOperation> _loading;
    Platform::Connection _servicesConnection;  // while waiting for the services; ends with the loader
};

} // namespace Velk::Games::Skarn
