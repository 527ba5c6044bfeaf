#include "content/scenes/MainScene.h"

#include "content/ContentRegistration.h"
#include "game/config/Game.h"
#include "game/flow/GameManager.h"
#include "platform/scene/GameObject.h"

namespace Skarn::Content {

using namespace Velk::Games::Skarn;

void MainScene::Build(Platform::Scene& scene) {
    (void)scene;
    // Creation order matters: the definitions and managers exist before the scripts that read them.
    auto* game = Platform::GameObject::Create("GameDef")->AddComponent<Game>();
    game->Assign(Definitions());

    Platform::GameObject::Create("GameManager")->AddComponent<GameManager>();

    // Each content area adds its scene objects here.
}

} // namespace Skarn::Content
