#include "game/progression/SaveDataManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "framework/utils/JsonSerialization.h"
#include "game/config/Game.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferencesStore.h"

namespace Velk::Games::Skarn {

void SaveDataManager::SetGems(int value) {
    _saveData.Gems = value;
    s_gemsChange.Raise();
}

void SaveDataManager::AddGems(int amount) {
    const std::int64_t sum = static_cast<std::int64_t>(_saveData.Gems) + amount;
    SetGems(static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max())));
}

void SaveDataManager::Load() { _saveData = Velk::Utils::JsonSerialization::LoadJSON<SaveData>(); }

bool SaveDataManager::Save() {
    const bool kept = Velk::Utils::JsonSerialization::SaveJSON(_saveData);
    SetRecordKept(kept);
    return kept;
}

void SaveDataManager::SetRecordKept(bool kept) {
    if (kept == _recordKept) return;
    _recordKept = kept;
    s_recordKeptChange.Raise();
}

int SaveDataManager::HeroCount() {
    // Without a Game in the scene, Game::Instance has logged "No hay GameDef en la escena!".
    if (Game::Instance() == nullptr) return 0;
    return static_cast<int>(Game::CharactersShopData().size());
}

void SaveDataManager::Awake() {
    SingletonMonobehaviour::Awake();
    Load();
    // A store that cannot save (no data directory, or one that could not be read) keeps nothing from
    // the start; the player is told before the first save fails.
    SetRecordKept(Velk::Utils::JsonSerialization::Store().IsWritable());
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
    // The shop chooses only owned heroes; a choice of one not owned (the owned list was damaged and read
    // as empty, say) would run a hero that was never bought.
    const int current = _saveData.CurrentHero;
    const bool owned = current >= 0 && static_cast<std::size_t>(current) < bought.size() &&
                       bought[static_cast<std::size_t>(current)];
    if (!owned && current != 0) {
        Platform::Log::Warning("SaveDataManager: the stored CurrentHero " + std::to_string(_saveData.CurrentHero) +
                               " is not an owned hero; hero 0 is chosen");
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
