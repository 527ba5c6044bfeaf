#include "game/progression/SaveDataManager.h"

#include <algorithm>
#include <string>

#include "framework/utils/JsonSerialization.h"
#include "game/config/Game.h"
#include "platform/core/Log.h"

namespace Velk::Games::Skarn {

void SaveDataManager::SetGems(int value) {
    _saveData.Gems = value;
    OnGemsChange.Raise();
}

void SaveDataManager::Load() { _saveData = Velk::Utils::JsonSerialization::LoadJSON<SaveData>(); }

bool SaveDataManager::Save() { return Velk::Utils::JsonSerialization::SaveJSON(_saveData); }

int SaveDataManager::HeroCount() {
    // Without a Game in the scene, Game::Instance has logged "No hay GameDef en la escena!".
    if (Game::Instance() == nullptr) return 0;
    return static_cast<int>(Game::CharactersShopData().size());
}

void SaveDataManager::Awake() {
    SingletonMonobehaviour::Awake();
    Load();
}

void SaveDataManager::Start() {
    // Room for every hero (the list never shrinks), and hero 0 is always owned.
    const int heroCount = HeroCount();
    std::vector<bool>& bought = _saveData.BoughtHeroes;
    const std::size_t heroes = static_cast<std::size_t>(std::max(heroCount, 1));
    if (bought.size() < heroes) bought.resize(heroes, false);
    bought[0] = true;
    // A stored choice of a hero this game does not have (fewer heroes than when it was saved, or a
    // damaged record) would index past the heroes: hero 0 is chosen instead.
    if (heroCount > 0 && (_saveData.CurrentHero < 0 || _saveData.CurrentHero >= heroCount)) {
        Platform::Log::Warning("SaveDataManager: the stored CurrentHero " + std::to_string(_saveData.CurrentHero) +
                               " is not one of the " + std::to_string(heroCount) + " heroes; hero 0 is chosen");
        _saveData.CurrentHero = 0;
    }
}

void SaveDataManager::OnApplicationPause(bool paused) {
    if (paused) Save();
}

void SaveDataManager::OnApplicationFocus(bool focused) {
    if (!focused) Save();
}

void SaveDataManager::OnApplicationQuit() { Save(); }

} // namespace Velk::Games::Skarn
