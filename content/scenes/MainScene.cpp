#include "content/scenes/MainScene.h"

#include "content/ContentRegistration.h"
#include "content/audio/SoundsBuilder.h"
#include "content/heroes/PlayerSelectionBuilder.h"
#include "content/path/PathBuilder.h"
#include "content/player/RunnerBuilder.h"
#include "content/scenes/MainSceneContext.h"
#include "content/scenes/WorldBuilder.h"
#include "content/ui/GameCanvasBuilder.h"
#include "game/config/Game.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/progression/SaveDataManager.h"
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
    Platform::GameObject::Create("SaveDataManager")->AddComponent<SaveDataManager>();
    // camera, light, fog and sky
    WorldBuilder::Build(context);
    // heroes
    PlayerSelectionBuilder::Build(context);
    // path
    PathBuilder::Build(context);
    // runner, input, camera controller, score
    RunnerBuilder::Build(context);
    // sound manager, the six sounds, audio controller
    SoundsBuilder::Build(context.player->GetComponent<PlayerController>());
    // the game's canvas and its panels
    GameCanvasBuilder::Build();
}

} // namespace Skarn::Content
