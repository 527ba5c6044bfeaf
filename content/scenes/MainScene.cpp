#include "content/scenes/MainScene.h"

#include <memory>

#include "content/ContentRegistration.h"
#include "content/audio/SoundsBuilder.h"
#include "content/heroes/PlayerSelectionBuilder.h"
#include "content/path/PathBuilder.h"
#include "content/player/RunnerBuilder.h"
#include "content/scenes/MainSceneContext.h"
#include "content/scenes/WorldBuilder.h"
#include "content/services/RewardedVideoOverlayBuilder.h"
#include "content/services/ThirdPartiesBuilder.h"
#include "content/ui/GameCanvasBuilder.h"
#include "game/config/Game.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/progression/AchievementsManager.h"
#include "game/progression/SaveDataManager.h"
#include "platform/scene/GameObject.h"

namespace Skarn::Content {

using namespace Velk::Games::Skarn;

std::vector<Platform::SceneManager::Builder> MainScene::Stages() {
    // Creation order matters: scripts are awakened in this order once the whole scene is built, so the
    // definitions and managers come before the scripts that read them in their creation step. The stages
    // share one context, which lives as long as the last stage that holds it.
    auto context = std::make_shared<MainSceneContext>();
    return {
        [context](Platform::Scene&) {
            Platform::GameObject::Create("GameDef")->AddComponent<Game>()->Assign(Definitions());
            context->gameManager = Platform::GameObject::Create("GameManager")->AddComponent<GameManager>();
            // save data
            Platform::GameObject::Create("SaveDataManager")->AddComponent<SaveDataManager>();
        },
        // camera, light, fog and sky
        [context](Platform::Scene&) { WorldBuilder::Build(*context); },
        // heroes
        [context](Platform::Scene&) { PlayerSelectionBuilder::Build(*context); },
        // path
        [context](Platform::Scene&) { PathBuilder::Build(*context); },
        // runner, input, camera controller, score
        [context](Platform::Scene&) { RunnerBuilder::Build(*context); },
        // sound manager, the six sounds, audio controller
        [context](Platform::Scene&) { SoundsBuilder::Build(context->player->GetComponent<PlayerController>()); },
        // outside services: start-up, ads, game services; the achievements that stand on them
        [context](Platform::Scene&) {
            ThirdPartiesBuilder::Build(*context);
            Platform::GameObject::Create("AchievementsManager")->AddComponent<AchievementsManager>();
            // the ad network's rewarded video, above every other screen
            RewardedVideoOverlayBuilder::Build(RewardedVideoOverlayBuilder::ContentSky());
        },
        // the game's canvas and its panels, after the services whose readiness opens the main menu
        [](Platform::Scene&) {
            GameCanvasBuilder::Build(Definitions().dailyGems);
            GameCanvasBuilder::ConnectServices();
        },
    };
}

} // namespace Skarn::Content
