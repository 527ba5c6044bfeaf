#include "content/heroes/PlayerSelectionBuilder.h"

#include "content/ContentRegistration.h"
#include "content/heroes/HeroModels.h"
#include "content/heroes/PipModel.h"
#include "content/scenes/MainSceneContext.h"
#include "framework/debug/VelkDebug.h"
#include "game/player/PlayerSelection.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace Skarn::Content {

void PlayerSelectionBuilder::Build(MainSceneContext& context) {
    context.playerSelection = Build(Definitions().charactersShopData);
}

Platform::GameObject* PlayerSelectionBuilder::Build(
    const std::vector<Velk::Games::Skarn::CharacterShopDataDef>& shopData) {
    // The scripts wake once the whole selection is built (each hero's effects are collected when it wakes),
    // also when this is called outside a scene build.
    Platform::Engine::BuildScope scope;
    Platform::GameObject* root = Platform::GameObject::Create("PlayerSelection");
    root->AddComponent<Velk::Games::Skarn::PlayerSelection>();
    for (const auto& hero : shopData) {
        HeroModels::Builder builder = HeroModels::Find(hero.Name);
        if (builder == nullptr) {
            Velk::VelkDebug::LogError("PlayerSelection: no model for the hero \"" + hero.Name +
                                      "\"; it is shown as Pip until one is added to content/heroes");
            PipModel::Build(*root)->SetName(hero.Name);
            continue;
        }
        builder(*root);
    }
    return root;
}

} // namespace Skarn::Content
