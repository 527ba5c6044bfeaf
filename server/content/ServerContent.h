#pragma once
#include <cstdint>
#include <set>
#include <string>

namespace Server {

// What the server takes from the game's content (game.json in the content directory): the hash a
// recording must carry to be of this content, the leaderboard ids (the boards) and the achievement ids.
class ServerContent {
public:
    // Throws std::runtime_error with one sentence when game.json cannot be read or lacks the ids.
    static ServerContent Load(const std::string& contentDir);
    // The content directory used when none is given: share/skarn beside the program's folder when it
    // holds game.json (an installed server), else the source tree's content/.
    static std::string DefaultDirectory(const std::string& programPath);

    std::string Directory;
    std::uint64_t Hash = 0;
    std::set<std::string, std::less<>> Boards;
    std::set<std::string, std::less<>> AchievementIds;
};

} // namespace Server
