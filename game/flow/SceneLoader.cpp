/*
 * Runs start-up as two chained routines: the first loads the main scene and polls it once a frame
 * until done, the second unloads the splash. The second is started directly when the services are
 * already up, otherwise by their event.
 */
#include "game/flow/SceneLoader.h"

#include "game/services/ThirdPartyManager.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"

namespace Velk::Games::Skarn {

void SceneLoader::Awake() { Platform::Application::SetTargetFrameRate(60); }

// The loading routine runs before the loader's first frame.
void SceneLoader::Start() { StartRoutine(LoadMainScene()); }

void SceneLoader::OnDestroy() {
    // The event is static and can outlive this object, so the handler must not stay connected.
    _servicesConnection.Disconnect();
}

// Reads 0 until LoadMainScene has begun the load.
float SceneLoader::LoadProgress() const { return _loading != nullptr ? _loading->Progress() : 0.0f; }

Platform::Routine SceneLoader::LoadMainScene() {
    _loading = Platform::SceneManager::LoadSceneAdditiveAsync(MainScene);
    while (!_loading->IsDone()) co_await Platform::NextFrame{};
    Platform::SceneManager::SetActiveScene(Platform::SceneManager::GetSceneByName(MainScene));

    const ThirdPartyManager* services = ThirdPartyManager::Instance();
    // Readiness is checked before subscribing: services that finished during the load may have
    // raised their event already, and waiting for it would keep the splash up.
    if (services != nullptr && services->ThirdPartiesLoaded()) {
        StartRoutine(DelayUnloadSplash());
    } else {
        if (services == nullptr)
            Platform::Log::Warning("SceneLoader: the main scene has no ThirdPartyManager; the splash stays until "
                                   "one reports the services ready");
        _servicesConnection = ThirdPartyManager::OnThirdPartiesLoaded().Connect(this, &SceneLoader::OnThirdPartiesLoadedHandler);
    }
}

void SceneLoader::OnThirdPartiesLoadedHandler() { StartRoutine(DelayUnloadSplash()); }

Platform::Routine SceneLoader::DelayUnloadSplash() {
    co_await Platform::NextFrame{};
    Platform::SceneManager::UnloadSceneAsync(SplashScene);
}

} // namespace Velk::Games::Skarn
