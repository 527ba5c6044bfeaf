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

    // The scene's Game: cached after the first successful search of the loaded scenes (while the app
    // plays, it then survives scene loads); searched again once the cached object has been destroyed.
    // Logs "No hay GameDef en la escena!" and returns null when there is none.
    static Game* Instance();

    // The records of the scene's Game. Every caller needs them, so a scene without a Game is a
    // programmer's error: these end the program with a message saying what to do.
    static const PathDef& Path() { return Required().path; }
    static const std::vector<AmbientDef>& Ambients() { return Required().ambients; }
    static const std::vector<ObstacleDef>& Obstacles() { return Required().obstacles; }
    static const std::vector<SidePropsDef>& SideProps() { return Required().sideProps; }
    static const std::vector<CharacterShopDataDef>& CharactersShopData() { return Required().charactersShopData; }
    static const AdsDef& Ads() { return Required().ads; }
    static const GameServicesDef& GameServices() { return Required().gameServices; }
    static const std::string& PrivacyPolicyURL() { return Required().privacyPolicyURL; }

private:
    static Game& Required();

    static inline Platform::Ref<Game> _instance;
};

} // namespace Velk::Games::Skarn
