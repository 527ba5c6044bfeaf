#pragma once
#include <optional>
#include <string>

#include "game/config/ContentCatalog.h"
#include "game/config/GameDefinitions.h"

namespace Velk::Games::Skarn {

// Reads and validates the game's definitions file (content/game.json). Format: one JSON object with
//   "path": {"prefabs": [three lane template names], "radiusVariation": f, "changeLaneMaxAngle": f}
//   "ambients": [{"pathModule": i, "obstaclesProbabilities": [f...], "duration": i, "sidePropIndex": i,
//                 "fogColor": [r, g, b, a], "skyMaterial": material name}]
//   "obstacles": [{"prefab": obstacle name, "randomRotations": [i...] (optional)}]
//   "sideProps": [{"prefab": prop name, "probability": f, "separation": i, "maxX": f,
//                  "posYRange": [lo, hi], "scaleRange": [lo, hi]}]
//   "charactersShopData": [{"name": s, "speed": f, "price": i}]
//   "ads": {"gemsPerAd": i, "admobAndroid" | "admobIOS" | "admobDefault":
//           {"adsHash": s, "interstitialBaseHash": s, "bannerBaseHash": s, "rewardedBaseHash": s}}
//   "gameServices": {"androidLeaderboardHash": s, "iOSLeaderboardHash": s, "defaultLeaderboardHash": s,
//                    "androidAchievementsHashes": [s...], "iOSAchievementsHashes": [s...],
//                    "defaultAchievementsHashes": [s...]}
//   "privacyPolicyURL": s
// Template and material names are looked up in the content catalog. Any fault gives one message of the
// form "<file>: <field>: <value>: <what is wrong>".
class GameDefinitionLoader {
public:
    struct Result {
        std::optional<GameDefinitions> definitions;
        std::string error;
    };

    static Result LoadText(const std::string& text, const std::string& fileName, const ContentCatalog& catalog);
};

} // namespace Velk::Games::Skarn
