#include "game/player/PlayerSelection.h"

#include <stdexcept>
#include <string>

#include "framework/debug/VelkDebug.h"
#include "game/config/Game.h"
#include "game/progression/SaveDataManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Velk::Games::Skarn {
namespace {
const CharacterShopDataDef& ShopDataOf(int index) {
    const auto& shopData = Game::CharactersShopData();
    if (index < 0 || static_cast<std::size_t>(index) >= shopData.size()) {
        throw std::out_of_range("hero " + std::to_string(index) + " has no shop data: charactersShopData has " +
                                std::to_string(shopData.size()) + " entries; pass an index below that");
    }
    return shopData[static_cast<std::size_t>(index)];
}
} // namespace

int PlayerSelection::HeroesCount() const { return static_cast<int>(GetTransform().GetChildCount()); }

void PlayerSelection::UpdateCurrentPlayer() {
    const Platform::Transform& transform = GetTransform();
    for (std::size_t i = 0; i < transform.GetChildCount(); ++i) {
        transform.GetChild(i)->GetGameObject().SetActive(static_cast<int>(i) == _indexPlayer);
    }
}

void PlayerSelection::MoveToLeftPlayer() { Move(-1); }

void PlayerSelection::MoveToRightPlayer() { Move(+1); }

void PlayerSelection::Move(int step) {
    const int count = HeroesCount();
    if (count == 0) return;
    // For an index in range this is the plain wrap (0 - 1 -> count - 1, count - 1 + 1 -> 0); an index left
    // out of range by SelectPlayer also lands on a hero instead of showing none.
    _indexPlayer = ((_indexPlayer % count + step) % count + count) % count;
    UpdateCurrentPlayer();
}

void PlayerSelection::SelectPlayer(int index) {
    _indexPlayer = index;
    UpdateCurrentPlayer();
}

int PlayerSelection::GetPriceForHero(int index) const { return ShopDataOf(index).Price; }

const std::string& PlayerSelection::GetNameForHero(int index) const { return ShopDataOf(index).Name; }

void PlayerSelection::Start() {
    SaveDataManager* saveData = SaveDataManager::Instance();
    _indexPlayer = saveData != nullptr ? saveData->GetCurrentHero() : 0;
    const int count = HeroesCount();
    if (count > 0 && (_indexPlayer < 0 || _indexPlayer >= count)) {
        // A record from a build with more heroes, or a damaged one: showing none would leave the runner
        // invisible and the path without a speed. Hero 0 is always owned, so fall back to it everywhere.
        Velk::VelkDebug::LogWarning("PlayerSelection: the record's hero " + std::to_string(_indexPlayer) +
                                    " is not one of the " + std::to_string(count) + " heroes; showing hero 0");
        _indexPlayer = 0;
        if (saveData != nullptr) saveData->SetCurrentHero(0);
    }
    UpdateCurrentPlayer();
}

} // namespace Velk::Games::Skarn
