#pragma once
#include <string>
#include <vector>

#include "game/config/GameDefinitions.h"
#include "platform/core/Ref.h"
#include "platform/scene/Script.h"

namespace Velk::Games::Skarn {

// The authored definitions of the game, held by one scene object: its fields (path, ambients, obstacles,
// sideProps, charactersShopData, ads, gameServices, privacyPolicyURL) are the records read from game.json.
// Read-only at run time.
class Game : public Platform::Script, public GameDefinitions {
public:
    // Takes the authored records (scene builders call this before the scene is awakened).
    void Assign(const GameDefinitions& definitions);

    // The scene's Game: cached after the first successful search of the loaded scenes; searched again
    // once the cached object has been destroyed. Logs "No hay GameDef en la escena!" and returns null
    // when there is none.
    static Game* Instance();

    static const PathDef& Path() { return Instance()->path; }
    static const std::vector<AmbientDef>& Ambients() { return Instance()->ambients; }
    static const std::vector<ObstacleDef>& Obstacles() { return Instance()->obstacles; }
    static const std::vector<SidePropsDef>& SideProps() { return Instance()->sideProps; }
    static const std::vector<CharacterShopDataDef>& CharactersShopData() { return Instance()->charactersShopData; }
    static const AdsDef& Ads() { return Instance()->ads; }
    static const GameServicesDef& GameServices() { return Instance()->gameServices; }
    static const std::string& PrivacyPolicyURL() { return Instance()->privacyPolicyURL; }

    // How many times Instance searched the scenes (for checks of the cache).
    static int SearchCount() { return s_searchCount; }

private:
    static inline Platform::Ref<Game> _instance;
    static inline int s_searchCount = 0;
};

} // namespace Velk::Games::Skarn
