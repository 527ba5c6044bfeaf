#include "content/scenes/SplashScene.h"

#include "game/flow/SceneLoader.h"
#include "platform/scene/GameObject.h"

namespace Skarn::Content {

void SplashScene::Build(Platform::Scene& scene) {
    (void)scene;
    Platform::GameObject::Create("SceneLoader")->AddComponent<Velk::Games::Skarn::SceneLoader>();
}

} // namespace Skarn::Content
