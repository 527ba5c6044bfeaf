#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "game/config/CharacterShopDataDef.h"

namespace Platform {
class GameObject;
}

namespace Skarn::Content {

// The hero models content can build, by the hero's shop name (charactersShopData in game.json).
class HeroModels {
public:
    // Builds a model as the last child of parent and returns its root.
    using Builder = Platform::GameObject* (*)(Platform::GameObject& parent);

    // The builder of the model named name, or null when there is none.
    static Builder Find(std::string_view name);

    // Empty when every hero of shopData has a model; else "<field>: <value>: <what is wrong>" for the
    // first that has none, for the start-up check of the content.
    static std::string Check(const std::vector<Velk::Games::Skarn::CharacterShopDataDef>& shopData);
};

} // namespace Skarn::Content
