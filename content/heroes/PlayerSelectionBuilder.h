#pragma once
#include <vector>

#include "game/config/CharacterShopDataDef.h"

namespace Platform {
class GameObject;
}

namespace Skarn::Content {

struct MainSceneContext;

// Builds the "PlayerSelection" object: the PlayerSelection script with one hero model as a child per
// hero of the shop data, in its order (child i is hero i everywhere in the game).
//
// The object is made at the scene root, at the origin; the runner's builder is expected to put it under
// the runner's own object, so that the runner's moves carry the hero shown.
class PlayerSelectionBuilder {
public:
    // Builds it for the loaded definitions and sets context.playerSelection.
    static void Build(MainSceneContext& context);

    // Builds it for shopData. A hero whose name has no model gets Pip's model (logged as an error), so
    // the child indexes still match the shop data; HeroModels::Check catches this at start-up.
    static Platform::GameObject* Build(const std::vector<Velk::Games::Skarn::CharacterShopDataDef>& shopData);
};

} // namespace Skarn::Content
