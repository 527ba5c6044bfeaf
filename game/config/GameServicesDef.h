#pragma once
#include <string>
#include <vector>

namespace Velk::Games::Skarn {

// How an achievement is shown on the services' own screens (the desktop stand-in shows these).
struct AchievementTextDef {
    std::string Name;
    std::string Description;
};

struct GameServicesDef {
    std::string AndroidLeaderboardHash;
    std::string IOSLeaderboardHash;
    std::string DefaultLeaderboardHash;
    // Indices 0 to 3: the score achievements in threshold order; 4: owning every hero.
    std::vector<std::string> AndroidAchievementsHashes;
    std::vector<std::string> IOSAchievementsHashes;
    std::vector<std::string> DefaultAchievementsHashes;
    // The achievements' names and descriptions, in the index order of the id lists.
    std::vector<AchievementTextDef> Achievements;

    // The entries of the running platform: Android, iOS, or the default entries elsewhere.
    const std::string& LeaderboardHash() const;
    const std::vector<std::string>& AchievementsHashes() const;
};

} // namespace Velk::Games::Skarn
