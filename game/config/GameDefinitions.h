#pragma once
#include <string>
#include <vector>

#include "game/config/AdsDef.h"
#include "game/config/AmbientDef.h"
#include "game/config/CharacterShopDataDef.h"
#include "game/config/DailyGemsDef.h"
#include "game/config/GameServicesDef.h"
#include "game/config/ObstacleDef.h"
#include "game/config/PathDef.h"
#include "game/config/SidePropsDef.h"

namespace Velk::Games::Skarn {

// Every authored record of the game, as read from the definitions file; the scene's Game holds a copy.
struct GameDefinitions {
    PathDef path;
    std::vector<AmbientDef> ambients;
    std::vector<ObstacleDef> obstacles;
    std::vector<SidePropsDef> sideProps;
    std::vector<CharacterShopDataDef> charactersShopData;
    AdsDef ads;
    GameServicesDef gameServices;
    std::string privacyPolicyURL;
    DailyGemsDef dailyGems;
};

} // namespace Velk::Games::Skarn
