#include "content/scenes/MainScene.h"

#include "content/ContentRegistration.h"
#include "content/scenes/MainSceneContext.h"
#include "game/config/Game.h"
#include "game/flow/GameManager.h"
#include "platform/scene/GameObject.h"

namespace Skarn::Content {

using namespace Velk::Games::Skarn;

void MainScene::Build(Platform::Scene& scene) {
    (void)scene;
    MainSceneContext context;
    // Creation order matters: scripts are awakened in this order once the scene is built, so the
    // definitions and managers come before the scripts that read them in their creation step.
    Platform::GameObject::Create("GameDef")->AddComponent<Game>()->Assign(Definitions());
    context.gameManager = Platform::GameObject::Create("GameManager")->AddComponent<GameManager>();

    // Content areas, in creation order (one call each):
    // save data
    // camera, light, fog and sky
    // heroes
    // path
    // runner, input, camera controller, score
}

} // namespace Skarn::Content
